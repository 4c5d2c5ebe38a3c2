// The program's entry: SDL_main builds the one app and runs it; a standard exception that escapes ends the
// program with the error box and exit code 1.
#include "app/app.h"

#include <exception>
#include <memory>

int SDL_main(int, char *[])
{
	SDL_SetMainReady();
	std::string error;
	try
	{
		auto a = std::make_unique<app>();
		return a->run();
	}
	catch (const std::exception &e)
	{
		// the app is gone by now: its destructor ran while the exception left the block
		error = e.what();
	}
	show_error(error);
	return 1;
}

#if !defined(SDL_MAIN_AVAILABLE) && !defined(SDL_MAIN_NEEDED)
// Where SDL does not rename main, the C entry point hands over.
int main(int argc, char *argv[])
{
	return SDL_main(argc, argv);
}
#endif
