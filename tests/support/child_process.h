// A piece of a test run in a forked child: whatever it leaves behind (SDL's subsystems, a GL driver's
// threads) ends with the child, and what it has to say comes back through a pipe.
#pragma once

#include <functional>
#include <string>

struct child_result
{
	int code = -1; // the exit code, or 128 + the signal that ended it
	std::string report;
};

// body fills its report and returns the child's exit code.
child_result run_in_child(const std::function<int(std::string &report)> &body);
