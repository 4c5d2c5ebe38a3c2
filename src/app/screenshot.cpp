// Screenshots: the presented picture as a 24-bit PNG in "screenshots", named by game and local time.
#include "app/app.h"
#include "app/files.h"
#include "app/games.h"
#include "app/overlay.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// How long each of the three outcome messages below stays up, handed to message as its duration.
constexpr u32 SCREENSHOT_MS = 3000;
// Names tried are stem.png, then stem_1.png up to stem_99.png, so at most 100 pictures can share
// one stamp; when every one of those names exists, the save reports write_failed.
constexpr int LAST_SUFFIX = 99;

// libpng's write callback: the io pointer is the vector given to png_set_write_fn, so the whole
// file collects in memory before anything reaches the disk.
void append_png(png_structp png, png_bytep data, png_size_t length)
{
	auto *out = static_cast<std::vector<u8> *>(png_get_io_ptr(png));
	out->insert(out->end(), data, data + length);
}

// Nothing to flush, since the output is a vector in memory.
void flush_png(png_structp) {}

// The reentrant form of localtime, whose argument order and result differ by platform; true when
// the conversion succeeded.
bool local_time(std::time_t when, std::tm &out)
{
#ifdef _WIN32
	return localtime_s(&out, &when) == 0;
#else
	return localtime_r(&when, &out) != nullptr;
#endif
}

// Creates path only when no file of that name exists (an atomic check-and-create), then writes bytes.
enum class create_result
{
	written,
	exists,
	failed,
};

create_result create_exclusive(const std::string &path, const std::vector<u8> &bytes)
{
	// The "x" in the mode asks for exclusive creation: an existing name fails with EEXIST, which
	// sends the caller on to the next suffix, while any other failure ends the attempt.
	std::FILE *f = fopen_u8(path, "wbx");
	if (!f)
		return errno == EEXIST ? create_result::exists : create_result::failed;
	bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	// fclose runs even after a short write, so the handle is always released, and its result
	// counts because buffered bytes are written on close.
	ok = std::fclose(f) == 0 && ok;
	if (!ok)
	{
		// A partial picture is worse than none: it looks like a screenshot and is not one.
		std::error_code ec;
		std::filesystem::remove(fs_path(path), ec);
		return create_result::failed;
	}
	return create_result::written;
}

} // namespace

// Drops the top byte of each pixel and keeps red, green and blue: 0x00FF8040 becomes the bytes FF
// 80 40. Null pixels, a non-positive size or any libpng failure give an empty result, which the
// caller reports as encode_failed.
std::vector<u8> encode_png(const u32 *pixels, int w, int h)
{
	if (!pixels || w <= 0 || h <= 0)
		return {};
	std::vector<u8> rgb(static_cast<std::size_t>(w) * h * 3);
	for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i)
	{
		rgb[3 * i] = static_cast<u8>(pixels[i] >> 16);
		rgb[3 * i + 1] = static_cast<u8>(pixels[i] >> 8);
		rgb[3 * i + 2] = static_cast<u8>(pixels[i]);
	}

	std::vector<u8> out;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (!png)
		return {};
	png_infop info = png_create_info_struct(png);
	// libpng jumps back here from any later call that fails; the partly filled output is discarded
	// and the struct freed.
	if (!info || setjmp(png_jmpbuf(png)))
	{
		png_destroy_write_struct(&png, &info);
		return {};
	}
	png_set_write_fn(png, &out, append_png, flush_png);
	png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < h; ++y)
		png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * w * 3);
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	return out;
}

// The stamp is year, month and day, an underscore, then hour, minute and second; when local time
// cannot be had, the zero placeholder stands in its place.
std::string screenshot_stem(const char *name, std::time_t when)
{
	std::tm t{};
	char stamp[32] = "00000000_000000";
	if (local_time(when, t))
		std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &t);
	return std::string(name) + "_" + stamp;
}

screenshot_result save_screenshot_file(const std::string &folder, const std::string &stem, const u32 *pixels,
	int w, int h, std::string &path)
{
	const std::vector<u8> png = encode_png(pixels, w, h);
	// Left empty for an encode failure; after a write failure it holds the last name tried, which
	// the message shows.
	path.clear();
	if (png.empty())
		return screenshot_result::encode_failed;

	std::error_code ec;
	// The error is ignored: if the folder cannot be made, the create below fails and the result is
	// write_failed.
	std::filesystem::create_directories(fs_path(folder), ec);
	for (int suffix = 0; suffix <= LAST_SUFFIX; ++suffix)
	{
		path = path_join(folder, stem + (suffix ? "_" + std::to_string(suffix) : std::string()) + ".png");
		switch (create_exclusive(path, png))
		{
		case create_result::written: return screenshot_result::saved;
		case create_result::exists: continue;
		case create_result::failed: return screenshot_result::write_failed;
		}
	}
	return screenshot_result::write_failed;
}

void app::save_screenshot(const u32 *pixels, int w, int h)
{
	// Cleared first, so one request gives exactly one attempt whatever the outcome.
	screenshot_pending = false;
	const auto &games = game_list();
	// "menu" names the picture when no game is selected or the index is out of range.
	const char *name = game_index >= 0 && game_index < static_cast<int>(games.size()) ? games[game_index].id : "menu";
	const std::string folder = path_join(base_dir, "screenshots");
	std::string path;
	switch (save_screenshot_file(folder, screenshot_stem(name, std::time(nullptr)), pixels, w, h, path))
	{
	case screenshot_result::saved:
		message(tr("Screenshot saved: screenshots/", "Captura guardada: screenshots/") +
				utf8_path(fs_path(path).filename()),
			SCREENSHOT_MS);
		break;
	case screenshot_result::encode_failed:
		message(tr("Could not create the screenshot", "No se pudo crear la captura"), SCREENSHOT_MS);
		break;
	case screenshot_result::write_failed:
		message(tr("Could not save ", "No se pudo guardar ") + shown_path(path), SCREENSHOT_MS);
		break;
	}
}
