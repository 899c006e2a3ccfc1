// A small read-only FUSE file system for the picker's slow-disk test:
//   /MAIL/LETTER.TXT  /DOCS/A.TXT  /DOCS/B.TXT  /HANG/
// Every call waits SLOW_FS_DELAY_MS milliseconds first. Each read of a
// directory is written to SLOW_FS_LOG ("read /DOCS" when it starts, "done
// /DOCS" when it ends). A read of /HANG waits until the file SLOW_FS_GATE
// exists (at most a minute), standing for a file system that hangs.
// Usage: slow_fs MOUNTPOINT -f (and any other FUSE options)
#define FUSE_USE_VERSION 31

#include <fcntl.h>
#include <fuse.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct node {
    const char* path;
    const char* parent;
    const char* name;
    int directory;
    const char* content;
};

const node nodes[] = {
    {"/", "", "", 1, nullptr},
    {"/MAIL", "/", "MAIL", 1, nullptr},
    {"/MAIL/LETTER.TXT", "/MAIL", "LETTER.TXT", 0, "dear sir\r\n"},
    {"/DOCS", "/", "DOCS", 1, nullptr},
    {"/DOCS/A.TXT", "/DOCS", "A.TXT", 0, "a\r\n"},
    {"/DOCS/B.TXT", "/DOCS", "B.TXT", 0, "b\r\n"},
    {"/HANG", "/", "HANG", 1, nullptr},
};
constexpr int NodeCount = sizeof nodes / sizeof nodes[0];

// Files date from 1995-02-01 10:30 UTC. Directories seem changed this very
// moment, so that nothing read of them earlier may be trusted: every look
// at one is a read.
const time_t Stamp = 791634600;

void slow(void) {
    const char* delay = getenv("SLOW_FS_DELAY_MS");
    if (delay != nullptr) usleep(static_cast<useconds_t>(atoi(delay)) * 1000);
}

void note(const char* what, const char* path) {
    const char* log = getenv("SLOW_FS_LOG");
    if (log == nullptr) return;
    FILE* file = fopen(log, "a");
    if (file == nullptr) return;
    fprintf(file, "%s %s\n", what, path);
    fclose(file);
}

const node* find(const char* path) {
    for (int i = 0; i < NodeCount; ++i)
        if (strcmp(nodes[i].path, path) == 0) return &nodes[i];
    return nullptr;
}

int getAttributes(const char* path, struct stat* status, struct fuse_file_info* file) {
    (void)file;
    slow();
    const node* node = find(path);
    if (node == nullptr) return -ENOENT;
    memset(status, 0, sizeof *status);
    status->st_mode = node->directory ? S_IFDIR | 0755 : S_IFREG | 0644;
    status->st_nlink = node->directory ? 2 : 1;
    status->st_size = node->content != nullptr ? static_cast<off_t>(strlen(node->content)) : 0;
    status->st_mtime = status->st_ctime = status->st_atime = node->directory ? time(nullptr) : Stamp;
    return 0;
}

// Returns once the gate exists, or after a minute. The gate's directory is
// watched before the gate is looked for, so that a gate made at any moment
// ends the wait.
void waitForGate(void) {
    const char* gate = getenv("SLOW_FS_GATE");
    if (gate == nullptr) return;
    char directory[4096];
    snprintf(directory, sizeof directory, "%s", gate);
    char* slash = strrchr(directory, '/');
    if (slash != nullptr) *slash = '\0';
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, slash != nullptr ? directory : ".", IN_CREATE | IN_MOVED_TO);
    const time_t end = time(nullptr) + 60;
    while (access(gate, F_OK) != 0 && time(nullptr) < end) {
        pollfd change = {watch, POLLIN, 0};
        if (poll(&change, 1, static_cast<int>(end - time(nullptr)) * 1000) <= 0) continue;
        char events[4096];
        if (read(watch, events, sizeof events) < 0) break;
    }
    close(watch);
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                         struct fuse_file_info* file, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)file;
    (void)flags;
    slow();
    const node* node = find(path);
    if (node == nullptr || !node->directory) return -ENOENT;
    note("read", path);
    if (strcmp(path, "/HANG") == 0) waitForGate();
    const auto plain = static_cast<fuse_fill_dir_flags>(0);
    fill(buffer, ".", nullptr, 0, plain);
    fill(buffer, "..", nullptr, 0, plain);
    for (int i = 0; i < NodeCount; ++i)
        if (strcmp(nodes[i].parent, path) == 0) fill(buffer, nodes[i].name, nullptr, 0, plain);
    note("done", path);
    return 0;
}

int openFile(const char* path, struct fuse_file_info* file) {
    slow();
    const node* node = find(path);
    if (node == nullptr) return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    return 0;
}

int readFile(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file) {
    (void)file;
    slow();
    const node* node = find(path);
    if (node == nullptr || node->content == nullptr) return -ENOENT;
    const size_t length = strlen(node->content);
    if (static_cast<size_t>(offset) >= length) return 0;
    if (size > length - static_cast<size_t>(offset)) size = length - static_cast<size_t>(offset);
    memcpy(buffer, node->content + offset, size);
    return static_cast<int>(size);
}

fuse_operations makeOperations() {
    fuse_operations operations{};
    operations.getattr = getAttributes;
    operations.open = openFile;
    operations.read = readFile;
    operations.readdir = readDirectory;
    return operations;
}

}  // namespace

int main(int argc, char* argv[]) {
    const fuse_operations operations = makeOperations();
    return fuse_main(argc, argv, &operations, nullptr);
}
