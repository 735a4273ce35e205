// SPDX-License-Identifier: GPL-3.0-or-later
// The runner of the command-line benchmark (bench/cli/bench_cli.cpp prepares its directory and
// starts it): starts each command as its own process, one after the other and round by round,
// and prints each one's median time per call and median peak memory.
//
// Plain C with the C library alone: the kernel counts a child's peak memory from the moment it
// is forked, so the runner's own memory is the floor of every figure. A C++ runner (its runtime
// mapped) would lift that floor to about the size of what it measures.
//
//   targomat_cli_runner ROUNDS DIRECTORY -- NAME PROGRAM ARGUMENT... -- NAME PROGRAM ... --
// Each command's output goes to /dev/null; it runs in DIRECTORY. Printed, one line a command:
//   NAME <median ms> <95th ms> <median CPU ms> <median peak KiB> <highest exit status>
// The CPU time (user and system, the kernel's exact sum for the child) leaves out the waits for
// a processor that the wall time of a busy machine is full of.

#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxCommands = 16, MaxRounds = 10000 };

struct Command {
    const char* name;
    char** argv;
    double* millis;
    double* cpuMillis;
    long* peakKib;
    int worstStatus;
};

static int compareDouble(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static int compareLong(const void* a, const void* b) {
    const long x = *(const long*)a;
    const long y = *(const long*)b;
    return (x > y) - (x < y);
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double toMillis(struct timeval t) {
    return (double)t.tv_sec * 1e3 + (double)t.tv_usec / 1e3;
}

// One run: its time and CPU time in ms, its peak in KiB, its exit status (-1 when it did not
// exit).
static int runOnce(char** argv, int devNull, double* millis, double* cpuMillis, long* peakKib) {
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    memset(&usage, 0, sizeof usage);
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return -1;
    *millis = now() - start;
    *cpuMillis = toMillis(usage.ru_utime) + toMillis(usage.ru_stime);
    *peakKib = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int main(int argc, char** argv) {
    if (argc < 4 || strcmp(argv[3], "--") != 0) {
        fprintf(stderr, "usage: %s ROUNDS DIRECTORY -- NAME PROGRAM ARGUMENT... -- ...\n", argv[0]);
        return 2;
    }
    const int rounds = atoi(argv[1]);
    if (rounds < 1 || rounds > MaxRounds || chdir(argv[2]) != 0) {
        fprintf(stderr, "%s: bad rounds or directory\n", argv[0]);
        return 2;
    }
    struct Command commands[MaxCommands];
    int count = 0;
    for (int i = 4; i < argc && count < MaxCommands;) {
        struct Command* c = &commands[count++];
        c->name = argv[i++];
        c->argv = &argv[i];
        while (i < argc && strcmp(argv[i], "--") != 0)
            ++i;
        if (i < argc)
            argv[i++] = NULL; // ends this command's argument list
        c->millis = calloc((size_t)rounds, sizeof(double));
        c->cpuMillis = calloc((size_t)rounds, sizeof(double));
        c->peakKib = calloc((size_t)rounds, sizeof(long));
        c->worstStatus = 0;
        if (c->argv[0] == NULL || c->millis == NULL || c->cpuMillis == NULL || c->peakKib == NULL) {
            fprintf(stderr, "%s: command %s without a program\n", argv[0], c->name);
            return 2;
        }
    }
    const int devNull = open("/dev/null", O_WRONLY);
    // Round by round, so that a change in the machine's load falls on every command alike, and
    // every other round in the opposite order: the command that comes first after another is
    // measured slower (by some 10 % here, the same program twice), which must not fall on one.
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < count; ++i) {
            struct Command* c = &commands[round % 2 == 0 ? i : count - 1 - i];
            const int status = runOnce(c->argv, devNull, &c->millis[round], &c->cpuMillis[round],
                                       &c->peakKib[round]);
            if (status < 0 || status > c->worstStatus)
                c->worstStatus = status < 0 ? 255 : status;
        }
    for (int k = 0; k < count; ++k) {
        struct Command* c = &commands[k];
        qsort(c->millis, (size_t)rounds, sizeof(double), compareDouble);
        qsort(c->cpuMillis, (size_t)rounds, sizeof(double), compareDouble);
        qsort(c->peakKib, (size_t)rounds, sizeof(long), compareLong);
        printf("%s %.3f %.3f %.3f %ld %d\n", c->name, c->millis[rounds / 2],
               c->millis[(rounds * 95) / 100], c->cpuMillis[rounds / 2], c->peakKib[rounds / 2],
               c->worstStatus);
    }
    return 0;
}
