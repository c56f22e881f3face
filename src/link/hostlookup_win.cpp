#include "hostlookup.h"

#include "winsystem.h"

#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

QString lookUpHost(const QString &host, QString *error) {
    if (const int err = startWinsock()) {
        *error = QStringLiteral("cannot find the host: the network library does not start (%1)").arg(err);
        return {};
    }
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW *found = nullptr;
    const std::wstring name = host.toStdWString();
    const int status = ::GetAddrInfoW(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        *error = QStringLiteral("cannot find the host: %1 — check the name, or give the address")
                     .arg(QString::fromWCharArray(::gai_strerrorW(status)));
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    ::FreeAddrInfoW(found);
    return QString::fromLatin1(text);
}

std::optional<quint32> ipv4Address(const QString &text) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}
