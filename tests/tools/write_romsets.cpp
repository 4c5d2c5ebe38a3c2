// Writes the synthetic game's ROM sets and ROM table file into a program folder, so that a built
// program can be started on them by hand or by a script.
#include "support/romset_files.h"

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: write_romsets <program folder>\n");
		return 2;
	}
	try
	{
		write_synthetic_romsets(argv[1]);
	}
	catch (const std::exception &e)
	{
		std::fprintf(stderr, "write_romsets: %s\n", e.what());
		return 1;
	}
	return 0;
}
