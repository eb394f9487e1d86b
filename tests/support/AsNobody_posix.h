#pragma once
// Work run in a child process as another user (nobody), for whom the mode bits hold even when the
// tests run as root; the child's answer comes back as a text.
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace twinfold::test {

inline std::string runAsNobody(const std::function<std::string()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string answer = "could not become nobody";
        if (::geteuid() != 0 ||
            (::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0))
            answer = work();
        (void)!::write(pipe[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

} // namespace twinfold::test
