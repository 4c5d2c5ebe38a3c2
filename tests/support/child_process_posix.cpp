/*
 * Runs body in a forked child and returns its exit code and the report it wrote back through a
 * pipe; a failed pipe or fork leaves code at -1.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

child_result run_in_child(const std::function<int(std::string &report)> &body)
{
	child_result r;
	int out[2];
	if (pipe(out) != 0)
		return r;
	const pid_t pid = fork();
	if (pid < 0)
	{
		close(out[0]);
		close(out[1]);
		return r;
	}
	if (pid == 0)
	{
		close(out[0]);
		std::string report;
		const int code = body(report);
		for (size_t done = 0; done < report.size();)
		{
			const ssize_t n = write(out[1], report.data() + done, report.size() - done);
			if (n <= 0)
				break;
			done += size_t(n);
		}
		_exit(code);
	}
	// The parent would never see end of file if it kept its own write end open.
	close(out[1]);
	char buf[256];
	for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
		r.report.append(buf, size_t(n));
	close(out[0]);
	int status = 0;
	if (waitpid(pid, &status, 0) == pid)
		r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	return r;
}
