/*
 * Runs Xvfb as a child for the object's lifetime: the constructor spawns it, reads the display
 * number it writes to a pipe and keeps it with a leading colon; the destructor terminates and
 * reaps it. Any failure leaves the name empty.
 */
#include "support/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport
{

PrivateXServer::PrivateXServer()
{
    // Xvfb picks a free display itself and writes its number to descriptor 3 once it is ready.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves descriptor 3 without the close-on-exec flag, so the server keeps it while both
    // of the pipe's own ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "Xvfb", displayfd[] = "-displayfd", three[] = "3", nolisten[] = "-nolisten",
         tcp[] = "tcp", screen[] = "-screen", zero[] = "0", size[] = "1366x768x24";
    char *argv[] = {program, displayfd, three, nolisten, tcp, screen, zero, size, nullptr};
    if (posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Without this close, a server that dies without writing would give no end-of-file, and the
    // loop would wait out the full ten-second poll.
    close(fds[1]);
    QByteArray out;
    pollfd ready{fds[0], POLLIN, 0};
    while (m_pid > 0 && !out.contains('\n') && poll(&ready, 1, 10000) > 0) {
        char chunk[32];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        out.append(chunk, n);
    }
    close(fds[0]);
    const QByteArray number = out.trimmed();
    if (!number.isEmpty())
        m_name = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testsupport
