#pragma once

// A MIFARE Classic 1K card lying on a vpcd virtual reader. vpcd forwards
// every APDU, so the card also answers what a PC/SC contactless reader
// answers itself: the UID, key loading, authentication, block read and
// write, and the buzzer. Only sector 0 is modelled.
//
// vpcd's wire protocol: every message is a 2-byte big-endian length and a
// payload. A 1-byte payload is a control code (00 power off, 01 power on,
// 02 reset: no reply; 04: the card replies with its ATR); a longer one is a
// command APDU answered by one response APDU. Connecting puts the card on
// the reader, closing the connection takes it away.
//
// The card runs on a thread of its own that joins the network namespace of
// the pcscd it talks to, so the reader's port never leaves that namespace.

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

class VirtualMifareCard {
public:
    static QByteArray factoryKey() { return QByteArray(6, char(0xFF)); }

    VirtualMifareCard() = default;
    ~VirtualMifareCard() { stop(); }
    VirtualMifareCard(const VirtualMifareCard&) = delete;
    VirtualMifareCard& operator=(const VirtualMifareCard&) = delete;

    // Starts the card's thread in the network namespace of process pid,
    // where vpcd listens on port.
    bool start(qint64 pid, quint16 port, QString* error)
    {
        stop();
        const QByteArray path = "/proc/" + QByteArray::number(pid) + "/ns/net";
        const int ns = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (ns < 0) {
            *error = QStringLiteral("cannot open %1: %2")
                         .arg(QString::fromLatin1(path), QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        m_port = port;
        m_stop = false;
        m_joined = 0;
        m_thread = std::thread([this, ns] { run(ns); });
        while (m_joined == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (m_joined < 0) {
            *error = m_error;
            stop();
            return false;
        }
        return true;
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Lays a card on the reader (taking away the one lying there first).
    void put(const QByteArray& uid, const QByteArray& block1, const QByteArray& keyA = factoryKey())
    {
        std::lock_guard lock(m_mutex);
        m_uid = uid;
        m_keyA = keyA;
        m_blocks = {};
        m_blocks[0] = QByteArray(uid + QByteArray(16, '\0')).left(16);
        m_blocks[1] = block1;
        m_blocks[2] = QByteArray(16, '\0');
        m_blocks[3] = keyA + QByteArray::fromHex("FF078069") + factoryKey();
        m_written.clear();
        m_beeps.clear();
        m_takeAwayOn.reset();
        m_present = true;
        m_reinsert = true;
    }

    void remove()
    {
        std::lock_guard lock(m_mutex);
        m_present = false;
    }

    // The card is snatched away the moment a command with this instruction
    // byte arrives, before answering it.
    void takeAwayOn(quint8 instruction)
    {
        std::lock_guard lock(m_mutex);
        m_takeAwayOn = instruction;
    }

    bool isPresent() const
    {
        std::lock_guard lock(m_mutex);
        return m_present;
    }
    bool isConnected() const { return m_connected; }
    QByteArray block(int number) const
    {
        std::lock_guard lock(m_mutex);
        return m_blocks.at(std::size_t(number));
    }
    QList<int> writtenBlocks() const
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }
    // Repetitions of each beep asked for: 1 short, 2 double.
    QList<int> beeps() const
    {
        std::lock_guard lock(m_mutex);
        return m_beeps;
    }

private:
    void run(int ns)
    {
        const bool joined = ::setns(ns, CLONE_NEWNET) == 0;
        const int joinError = errno;
        ::close(ns);
        if (!joined) {
            m_error = QStringLiteral("cannot join pcscd's network namespace: %1")
                          .arg(QString::fromLocal8Bit(strerror(joinError)));
            m_joined = -1;
            return;
        }
        raiseLoopback();
        m_joined = 1;

        int fd = -1;
        const auto drop = [&] {
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
            m_connected = false;
        };
        while (!m_stop) {
            bool wanted = false;
            {
                std::lock_guard lock(m_mutex);
                wanted = m_present;
                if (m_reinsert) {
                    m_reinsert = false;
                    drop();
                }
            }
            if (!wanted) {
                drop();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (fd < 0) {
                fd = connectToReader();
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
                m_connected = true;
            }
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            QByteArray request;
            if (!readFrame(fd, request)) {
                drop();  // pcscd went away; try again while the card lies there
                continue;
            }
            bool snatched = false;
            std::optional<QByteArray> reply;
            {
                std::lock_guard lock(m_mutex);
                reply = answer(request, snatched);
                if (snatched) {
                    m_present = false;
                }
            }
            if (snatched) {
                drop();
            } else if (reply && !writeFrame(fd, *reply)) {
                drop();
            }
        }
        drop();
    }

    static void raiseLoopback()
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) {
            return;
        }
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        if (::ioctl(s, SIOCGIFFLAGS, &request) == 0 && !(request.ifr_flags & IFF_UP)) {
            request.ifr_flags = short(request.ifr_flags | IFF_UP);
            ::ioctl(s, SIOCSIFFLAGS, &request);
        }
        ::close(s);
    }

    int connectToReader() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return -1;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        timeval timeout{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        return fd;
    }

    static bool readExactly(int fd, char* buffer, int length)
    {
        int done = 0;
        while (done < length) {
            const ssize_t n = ::recv(fd, buffer + done, std::size_t(length - done), 0);
            if (n <= 0) {
                return false;
            }
            done += int(n);
        }
        return true;
    }

    static bool readFrame(int fd, QByteArray& payload)
    {
        unsigned char header[2];
        if (!readExactly(fd, reinterpret_cast<char*>(header), 2)) {
            return false;
        }
        payload.resize((header[0] << 8) | header[1]);
        return payload.isEmpty() || readExactly(fd, payload.data(), int(payload.size()));
    }

    static bool writeFrame(int fd, const QByteArray& payload)
    {
        QByteArray frame;
        frame.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF));
        frame += payload;
        return ::send(fd, frame.constData(), std::size_t(frame.size()), MSG_NOSIGNAL) ==
               ssize_t(frame.size());
    }

    static QByteArray status(quint8 sw1, quint8 sw2)
    {
        return QByteArray(1, char(sw1)).append(char(sw2));
    }

    // Under m_mutex. nullopt: no reply.
    std::optional<QByteArray> answer(const QByteArray& request, bool& snatched)
    {
        const auto byte = [&](int i) { return quint8(request.at(i)); };
        if (request.size() == 1) {
            if (byte(0) == 0x04) {
                return QByteArray::fromHex(
                    "3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 01 00 00 00 00 6A");
            }
            m_authenticatedSector = -1;  // power off, on or reset
            return std::nullopt;
        }
        if (request.size() < 5) {
            return status(0x67, 0x00);
        }
        if (m_takeAwayOn && *m_takeAwayOn == byte(1)) {
            snatched = true;
            return std::nullopt;
        }
        if (byte(0) != 0xFF) {
            return status(0x6E, 0x00);
        }
        const int block = byte(3);
        switch (byte(1)) {
            case 0xCA:  // UID
                return m_uid + status(0x90, 0x00);
            case 0x82:  // load key into slot P2
                if (request.size() != 11 || byte(3) > 1) {
                    return status(0x67, 0x00);
                }
                m_keys[byte(3)] = request.mid(5, 6);
                return status(0x90, 0x00);
            case 0x86: {  // authenticate: 01 00 block keytype slot
                if (request.size() != 10) {
                    return status(0x67, 0x00);
                }
                const int target = byte(7);
                const int slot = byte(9);
                const bool ok = target < 4 && byte(8) == 0x60 && slot <= 1 &&
                                m_keys[std::size_t(slot)] == m_keyA;
                m_authenticatedSector = ok ? 0 : -1;
                return ok ? status(0x90, 0x00) : status(0x63, 0x00);
            }
            case 0xB0:  // read 16 bytes
                if (block > 3 || m_authenticatedSector != 0) {
                    return status(0x69, 0x82);
                }
                return m_blocks[std::size_t(block)] + status(0x90, 0x00);
            case 0xD6:  // write 16 bytes
                if (request.size() != 21) {
                    return status(0x67, 0x00);
                }
                if (block > 3 || m_authenticatedSector != 0) {
                    return status(0x69, 0x82);
                }
                m_blocks[std::size_t(block)] = request.mid(5, 16);
                m_written.append(block);
                return status(0x90, 0x00);
            case 0x00:  // reader LEDs and buzzer: P2 LED state, T1 T2 repetitions link
                if (byte(2) != 0x40 || request.size() != 9) {
                    return status(0x6A, 0x81);
                }
                m_beeps.append(byte(7));
                return status(0x90, 0x00);
            default:
                return status(0x6D, 0x00);
        }
    }

    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_joined{0};
    std::atomic<bool> m_connected{false};
    QString m_error;

    mutable std::mutex m_mutex;
    bool m_present = false;
    bool m_reinsert = false;
    QByteArray m_uid;
    QByteArray m_keyA;
    std::array<QByteArray, 4> m_blocks;
    std::array<QByteArray, 2> m_keys;
    int m_authenticatedSector = -1;
    std::optional<quint8> m_takeAwayOn;
    QList<int> m_written;
    QList<int> m_beeps;
};
