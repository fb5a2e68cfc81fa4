#pragma once
// The system VFS's open and close of the engine's temporary files (a sort's runs, named
// "etilqs_..." by the engine), replaced while a TemporaryFileCalls lives: each one is counted
// by whether it ran on the thread that made the object or on another one, and may first wait
// as long as a busy file system holds it (its journal committing). Other files are left alone.
// One at a time.

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

class TemporaryFileCalls {
public:
    struct Counts {
        int made = 0, madeAside = 0;    // created, and of those off the thread
        int letGo = 0, letGoAside = 0;  // closed, and of those off the thread
    };

    explicit TemporaryFileCalls(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        const std::lock_guard<std::mutex> lock(state().mutex);
        state().counts = Counts{};
        state().wait = wait;
        state().owner = std::this_thread::get_id();
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        state().open = vfs->xGetSystemCall(vfs, "open");
        state().close = vfs->xGetSystemCall(vfs, "close");
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openNoted));
        vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&closeNoted));
    }
    ~TemporaryFileCalls() {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        vfs->xSetSystemCall(vfs, "open", nullptr);
        vfs->xSetSystemCall(vfs, "close", nullptr);
    }
    TemporaryFileCalls(const TemporaryFileCalls&) = delete;
    TemporaryFileCalls& operator=(const TemporaryFileCalls&) = delete;

    static Counts counts() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        return state().counts;
    }

private:
    struct State {
        std::mutex mutex;
        Counts counts;
        std::set<int> files;  // descriptors of temporary files open
        std::chrono::milliseconds wait{0};
        std::thread::id owner;
        sqlite3_syscall_ptr open = nullptr, close = nullptr;
    };
    static State& state() {
        static State s;
        return s;
    }
    // Counts a call on a temporary file; answers how long it waits first.
    static std::chrono::milliseconds note(int& total, int& aside) {
        ++total;
        aside += std::this_thread::get_id() != state().owner ? 1 : 0;
        return state().wait;
    }
    static int openNoted(const char* path, int flags, int mode) {
        std::chrono::milliseconds wait{0};
        const bool temporary = path && std::strstr(path, "etilqs_");
        if (temporary) {
            const std::lock_guard<std::mutex> lock(state().mutex);
            wait = note(state().counts.made, state().counts.madeAside);
        }
        std::this_thread::sleep_for(wait);
        const int fd = reinterpret_cast<int (*)(const char*, int, int)>(state().open)(path, flags, mode);
        if (temporary && fd >= 0) {
            const std::lock_guard<std::mutex> lock(state().mutex);
            state().files.insert(fd);
        }
        return fd;
    }
    static int closeNoted(int fd) {
        std::chrono::milliseconds wait{0};
        {
            const std::lock_guard<std::mutex> lock(state().mutex);
            if (state().files.erase(fd)) wait = note(state().counts.letGo, state().counts.letGoAside);
        }
        std::this_thread::sleep_for(wait);
        return reinterpret_cast<int (*)(int)>(state().close)(fd);
    }
};
