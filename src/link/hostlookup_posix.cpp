#include "hostlookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

QString lookUpHost(const QString &host, QString *error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int status = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        *error = QStringLiteral("cannot find the host: %1 — check the name, or give the address")
                     .arg(QString::fromLocal8Bit(::gai_strerror(status)));
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return QString::fromLatin1(text);
}

std::optional<quint32> ipv4Address(const QString &text) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}
