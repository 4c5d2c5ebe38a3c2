// What only a POSIX system can stage: links, a device that is always full, and a file-size limit.
#include "app/files.h"
#include "file_checks.h"
#include "support/child_process.h"
#include "support/romset_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

// A link to a regular file counts, and a link whose target does not exist does not.
TEST(file_exists_posix, a_link_counts_as_the_file_it_names)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "a.bin", bytes_of("x")));
	fs::create_symlink(dir / "a.bin", dir / "link");
	fs::create_symlink(dir / "nowhere", dir / "dangling");
	EXPECT_TRUE(file_exists(dir / "link"));
	EXPECT_FALSE(file_exists(dir / "dangling"));
}

TEST(write_whole_file_posix, a_link_keeps_pointing_at_the_new_content)
{
	scoped_temp_dir dir;
	ASSERT_TRUE(write_whole_file(dir / "real.ini", bytes_of("old")));
	fs::create_symlink(dir / "real.ini", dir / "zv_velkor.ini");
	// Writing through the link replaces the target's content and leaves the link a link.
	ASSERT_TRUE(write_whole_file(dir / "zv_velkor.ini", bytes_of("new")));
	EXPECT_TRUE(fs::is_symlink(dir / "zv_velkor.ini"));
	EXPECT_EQ(read_back(dir / "real.ini"), bytes_of("new"));
}

TEST(write_whole_file_posix, fails_on_a_full_device)
{
	// A device is written in place; the write fails when the buffer is pushed out.
	EXPECT_FALSE(write_whole_file("/dev/full", bytes_of("nvram")));
	// Nothing is created beside the device.
	EXPECT_FALSE(fs::exists("/dev/full.tmp"));
	EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(write_whole_file_posix, a_full_disk_keeps_the_previous_file)
{
	scoped_temp_dir dir;
	const std::string path = dir / "zv.nv";
	const std::vector<u8> previous(16384, 0x5A);
	ASSERT_TRUE(write_whole_file(path, previous));

	// The file-size limit makes every write past 4 KiB fail as a full disk would (EFBIG).
	rlimit old{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
	// Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
	// process.
	auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
	rlimit small = old;
	small.rlim_cur = 4096;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
	const bool written = write_whole_file(path, std::vector<u8>(16384, 0xA5));
	// Limit and handler are restored right after the one write, so nothing else in the process
	// runs under 4 KiB.
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, old_handler);

	EXPECT_FALSE(written);
	EXPECT_EQ(read_back(path), previous);
	// The single entry is the previous file.
	EXPECT_EQ(entries_in(dir.path()), 1u) << "the failed temporary file is removed";
}

namespace {

// A regression here would wait forever in open or read: the alarm ends the test instead.
struct hang_guard
{
	// The default action of SIGALRM ends the process after 30 seconds; the destructor cancels the
	// alarm.
	hang_guard() { alarm(30); }
	~hang_guard() { alarm(0); }
};

// Binds a UNIX stream socket at the path so a socket file exists there. The descriptor comes back
// through fd for closing, and the path is returned so the call fits in an array initializer.
std::string bound_socket(const std::string &path, int &fd)
{
	fd = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un sa{};
	sa.sun_family = AF_UNIX;
	std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
	EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa), 0) << path;
	return path;
}

} // namespace

TEST(read_whole_file_posix, refuses_pipes_devices_and_sockets_without_waiting)
{
	hang_guard guard;
	scoped_temp_dir dir;
	ASSERT_EQ(mkfifo((dir / "zv_velkor.ini").c_str(), 0644), 0);
	int sock = -1;
	// A pipe with no writer, two character devices and a socket file.
	const std::string paths[] = {dir / "zv_velkor.ini", "/dev/zero", "/dev/null", bound_socket(dir / "sock", sock)};
	for (const std::string &path : paths)
	{
		std::vector<u8> out = bytes_of("keep");
		std::error_code why;
		EXPECT_FALSE(read_whole_file(path, out, READ_WHOLE_FILE_LIMIT, &why)) << path;
		EXPECT_EQ(why, file_errc::not_a_file) << path << ": " << why.message();
		EXPECT_FALSE(file_missing(why)) << path;
		// A refused read leaves the caller's vector as it was.
		EXPECT_EQ(out, bytes_of("keep")) << path;
	}
	close(sock);
	EXPECT_TRUE(fs::is_fifo(dir / "zv_velkor.ini"));
}

TEST(write_whole_file_posix, a_pipe_nobody_reads_is_a_failed_write_not_a_wait)
{
	hang_guard guard;
	scoped_temp_dir dir;
	fs::create_directory(dir / "saves");
	const std::string path = dir / "saves/zv.nv";
	ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
	std::error_code why;
	// With no reader the write fails as not a file and creates no temporary in saves/.
	EXPECT_FALSE(write_whole_file(path, std::vector<u8>(16384, 0x5A), &why));
	EXPECT_EQ(why, file_errc::not_a_file) << why.message();
	EXPECT_TRUE(fs::is_fifo(path));
	EXPECT_EQ(entries_in(dir / "saves"), 1u);

	// a pipe somebody reads is written in place
	const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	EXPECT_TRUE(write_whole_file(path, bytes_of("nvram")));
	char got[8] = {};
	EXPECT_EQ(read(reader, got, sizeof got), 5);
	EXPECT_STREQ(got, "nvram");
	close(reader);
	EXPECT_TRUE(fs::is_fifo(path));
}

TEST(write_whole_file_posix, a_replaced_file_keeps_its_mode_and_owner)
{
	scoped_temp_dir dir;
	const std::string path = dir / "zv.nv";
	// 0200 is write-only, so the mode is set back to 0600 after each check for read_back to open
	// the file.
	for (const mode_t mode : {0600, 0640, 0604, 0664, 0200})
	{
		ASSERT_TRUE(write_whole_file(path, bytes_of("old")));
		ASSERT_EQ(chmod(path.c_str(), mode), 0);
		ASSERT_TRUE(write_whole_file(path, bytes_of("new")));
		struct stat st{};
		ASSERT_EQ(stat(path.c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
		chmod(path.c_str(), 0600);
		EXPECT_EQ(read_back(path), bytes_of("new"));
	}
	if (geteuid() != 0)
		return;
	// the superuser writing a user's file gives it back to the user
	ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
	ASSERT_TRUE(write_whole_file(path, bytes_of("newer")));
	struct stat st{};
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_EQ(st.st_uid, 65534u);
	EXPECT_EQ(st.st_gid, 65534u);
}

// What the system forbids an ordinary user, the write is refused, with the file and its folder as they were.
TEST(write_whole_file_posix, an_ordinary_user_keeps_to_their_rights)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs the superuser to stage another user's files";
	struct row
	{
		const char *name;
		uid_t file_owner;
		mode_t folder_mode;
	} rows[] = {
		{"another user's file in a shared folder", 0, 0777},
		{"own file in a read-only folder", 65534, 0555},
	};
	for (const row &r : rows)
	{
		scoped_temp_dir dir;
		// Lets user 65534 reach saves/ inside the temporary folder.
		ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
		const std::string saves = dir / "saves", path = dir / "saves/zv.nv";
		ASSERT_TRUE(write_whole_file(path, bytes_of("scores")));
		ASSERT_EQ(chown(saves.c_str(), 65534, 65534), 0);
		// Row one leaves the file to the superuser in a folder anyone may write. Row two gives it
		// to user 65534 in a folder nobody may write.
		ASSERT_EQ(chown(path.c_str(), r.file_owner, r.file_owner), 0);
		ASSERT_EQ(chmod(path.c_str(), 0644), 0);
		ASSERT_EQ(chmod(saves.c_str(), r.folder_mode), 0);
		const child_result c = run_in_child([&](std::string &report) {
			// The child drops to user 65534; 2 means it could not, which fails the test.
			if (setgid(65534) != 0 || setuid(65534) != 0)
				return 2;
			std::error_code why;
			if (write_whole_file(path, bytes_of("wiped"), &why))
			{
				report = "written";
				return 1;
			}
			report = why.message();
			// Only a refusal reported as permission denied passes; a success or any other error
			// returns 1.
			return why == std::errc::permission_denied ? 0 : 1;
		});
		EXPECT_EQ(c.code, 0) << r.name << ": " << c.report;
		EXPECT_EQ(read_back(path), bytes_of("scores")) << r.name;
		EXPECT_EQ(entries_in(saves), 1u) << r.name;
		chmod(saves.c_str(), 0755);
	}
}
