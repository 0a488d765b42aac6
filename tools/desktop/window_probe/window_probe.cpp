// Starts a program on the X display, waits until its window is mapped, reads
// its peak resident memory, then asks it to close the way a window manager
// does (WM_DELETE_WINDOW) and reports how it ended.
//
//   window_probe [--runs N] [--settle MS] [--timeout MS] -- program [args...]
//
// Prints each run and the medians; exits non-zero unless every run mapped a
// window and ended with status 0.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Run
{
    double mappedMs = -1;
    long peakRssKb = -1;
    int status = -1;
};

long peak_rss_kb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// False when no X event comes before the deadline.
bool next_event(Display *display, XEvent &event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

int wait_exit(pid_t pid, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(2000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

Run probe(Display *display, char **command, int settleMs, int timeoutMs)
{
    Run run;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // drop events from earlier runs

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }

    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    Window window = 0;
    XEvent event;
    while (!window && next_event(display, event, deadline)) {
        if (event.type == MapNotify && !event.xmap.override_redirect)
            window = event.xmap.window;
    }
    if (!window) {
        std::fprintf(stderr, "no window was mapped within %d ms\n", timeoutMs);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return run;
    }
    run.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    usleep(useconds_t(settleMs) * 1000);
    run.peakRssKb = peak_rss_kb(pid);

    XEvent close {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
    run.status = wait_exit(pid, timeoutMs);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 1;
    int settleMs = 300;
    int timeoutMs = 10000;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc)
            break;
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--settle"))
            settleMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout"))
            timeoutMs = std::atoi(argv[++i]);
    }
    if (i >= argc - 1) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--settle MS] [--timeout MS] -- program [args...]\n",
                     argv[0]);
        return 2;
    }
    char **command = argv + i + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display (is DISPLAY set?)\n");
        return 2;
    }

    std::vector<double> mapped, rss;
    bool allGood = true;
    for (int r = 0; r < runs; ++r) {
        const Run run = probe(display, command, settleMs, timeoutMs);
        std::printf("run %d: mapped %.1f ms, peak RSS %ld kB, exit status %d\n", r + 1,
                    run.mappedMs, run.peakRssKb, run.status);
        allGood = allGood && run.mappedMs >= 0 && run.status == 0;
        if (run.mappedMs >= 0) {
            mapped.push_back(run.mappedMs);
            rss.push_back(double(run.peakRssKb));
        }
    }
    std::printf("median: mapped %.1f ms, peak RSS %.0f kB\n", median(mapped), median(rss));
    XCloseDisplay(display);
    return allGood ? 0 : 1;
}
