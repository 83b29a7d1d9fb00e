// QProcess starts a program by clone(CLONE_VM | CLONE_VFORK): until it execs, the child runs in the
// parent's memory, on the bookkeeping of the thread that started it. ThreadSanitizer's clone wrapper
// takes every clone for a fork and, in the child, marks that thread as ignoring synchronisation and
// the whole process as forked. In shared memory both stay with the parent: its locks go unseen, so
// every access they guard looks like a race, and its next thread start is refused.
//
// Under ThreadSanitizer the test programs therefore take such a clone past the wrapper, straight to
// the C library, with that thread's recording paused until the child has exec'd. Every other clone
// still goes through the wrapper. tests/main/CMakeLists.txt makes the linker take this definition.
#if defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

extern "C" {
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
void AnnotateIgnoreSyncBegin(const char* file, int line);
void AnnotateIgnoreSyncEnd(const char* file, int line);
}

namespace {

using Clone = int (*)(int (*)(void*), void*, int, void*, ...);

Clone Find(void* library) {
    return reinterpret_cast<Clone>(dlsym(library, "clone"));
}

}  // namespace

extern "C" int clone(int (*body)(void*), void* stack, int flags, void* argument, ...) {
    va_list rest;
    va_start(rest, argument);
    auto* const parentTid = va_arg(rest, pid_t*);
    auto* const tls = va_arg(rest, void*);
    auto* const childTid = va_arg(rest, pid_t*);
    va_end(rest);

    constexpr int kSharedUntilExec = CLONE_VM | CLONE_VFORK;
    if ((flags & kSharedUntilExec) != kSharedUntilExec) {
        static const Clone wrapped = Find(RTLD_NEXT);
        return wrapped(body, stack, flags, argument, parentTid, tls, childTid);
    }
    static const Clone plain = Find(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD));
    // The parent waits here until the child has exec'd, so the child is all that this pause covers.
    __tsan_ignore_thread_begin();
    AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    const int child = plain(body, stack, flags, argument, parentTid, tls, childTid);
    AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
    __tsan_ignore_thread_end();
    return child;
}

#endif
