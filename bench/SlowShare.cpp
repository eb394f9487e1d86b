// A folder seen through a slow network share: a FUSE pass-through file system that waits a given
// time (1 ms by default) in every metadata call the kernel makes for a look-up, a stat or a listing
// (getattr, which the kernel's lookup ends in, and readdir), before answering from the real folder
// beneath. The kernel is told to cache no name and no attribute, so each of those calls is a round
// trip, as on a share whose cache has run out. Reading and the rest go through without delay.
//
// Usage: slow_share SOURCE MOUNTPOINT [--delay-us=N] [FUSE options, e.g. -f]
// It serves the calls on up to 64 threads, as a share answers many callers at once.
#define FUSE_USE_VERSION 312
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <fuse3/fuse_lowlevel.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string g_source;
long g_delayMicroseconds = 1000;

std::string real(const char* path)
{
    return g_source + path;
}

void roundTrip()
{
    std::this_thread::sleep_for(std::chrono::microseconds(g_delayMicroseconds));
}

void* slowInit(fuse_conn_info*, fuse_config* config)
{
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return nullptr;
}

int slowGetattr(const char* path, struct stat* status, fuse_file_info*)
{
    roundTrip();
    return ::lstat(real(path).c_str(), status) == 0 ? 0 : -errno;
}

int slowReadlink(const char* path, char* buffer, std::size_t size)
{
    const ssize_t length = ::readlink(real(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int slowReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                fuse_readdir_flags)
{
    roundTrip();
    DIR* folder = ::opendir(real(path).c_str());
    if (folder == nullptr)
        return -errno;
    while (const dirent* entry = ::readdir(folder)) {
        struct stat status
        {
        };
        status.st_ino = entry->d_ino;
        status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    ::closedir(folder);
    return 0;
}

int slowOpen(const char* path, fuse_file_info* info)
{
    const int fd = ::open(real(path).c_str(), info->flags);
    if (fd < 0)
        return -errno;
    info->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int slowRead(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info* info)
{
    const ssize_t got = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int slowRelease(const char*, fuse_file_info* info)
{
    ::close(static_cast<int>(info->fh));
    return 0;
}

int slowStatfs(const char* path, struct statvfs* status)
{
    return ::statvfs(real(path).c_str(), status) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [--delay-us=N] [FUSE options]\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (::realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    g_source = resolved;
    std::vector<char*> fuseArguments{argv[0], argv[2]};
    for (int i = 3; i < argc; ++i) {
        if (std::strncmp(argv[i], "--delay-us=", 11) == 0)
            g_delayMicroseconds = std::atol(argv[i] + 11);
        else
            fuseArguments.push_back(argv[i]);
    }
    fuse_operations operations{};
    operations.init = slowInit;
    operations.getattr = slowGetattr;
    operations.readlink = slowReadlink;
    operations.readdir = slowReaddir;
    operations.open = slowOpen;
    operations.read = slowRead;
    operations.release = slowRelease;
    operations.statfs = slowStatfs;
    // fuse_main would serve with at most ten threads; a share answers many callers at once.
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(fuseArguments.size()), fuseArguments.data());
    fuse_cmdline_opts options{};
    if (fuse_parse_cmdline(&args, &options) != 0 || options.mountpoint == nullptr) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [--delay-us=N] [FUSE options]\n", argv[0]);
        return 2;
    }
    fuse* share = fuse_new(&args, &operations, sizeof(operations), nullptr);
    int result = 1;
    if (share != nullptr && fuse_mount(share, options.mountpoint) == 0) {
        fuse_session* session = fuse_get_session(share);
        if (fuse_set_signal_handlers(session) == 0) {
            fuse_loop_config* loop = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(loop, 64);
            fuse_loop_cfg_set_idle_threads(loop, 64);
            result = fuse_loop_mt(share, loop) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(loop);
            fuse_remove_signal_handlers(session);
        }
        fuse_unmount(share);
    }
    if (share != nullptr)
        fuse_destroy(share);
    std::free(options.mountpoint);
    fuse_opt_free_args(&args);
    return result;
}
