#pragma once
// An X server of the test's own (Xvfb, 1366 x 768), for the tests that need a
// real window system. Its display name is empty when none could start.

#include <QByteArray>

#include <sys/types.h>

namespace testsupport
{

class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    QByteArray name() const { return m_name; }

private:
    pid_t m_pid = -1;
    QByteArray m_name;
};

} // namespace testsupport
