// What the real engine's calls do on the network, read from the kernel's socket tables: a call
// over a loopback server binds nothing off loopback and joins no multicast group, and once it is
// left, none of its sockets stays open.

#include <netinet/in.h>
#include <sys/socket.h>

#include <QDir>
#include <QFile>
#include <QVideoSink>
#include <QtEndian>
#include <QtTest>
#include <mutex>

#include "app/platform/media/RtcEngine.h"
#include "localserver/server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::media;

namespace sockets_fixture {

// An inet socket of this process as /proc/self/net lists it.
struct InetSocket {
  QString table;  // "udp", "udp6", "tcp" or "tcp6"
  int fd = -1;
  QByteArray local, remote;  // the address's bytes, 4 or 16 of them
  quint16 localPort = 0, remotePort = 0;
  bool listening = false;

  [[nodiscard]] bool v6() const { return table.endsWith('6'); }
  [[nodiscard]] QString text() const {
    auto address = [](const QByteArray& bytes, quint16 port) {
      QHostAddress a;
      if (bytes.size() == 4) {
        a.setAddress(qFromBigEndian<quint32>(bytes.constData()));
      } else {
        Q_IPV6ADDR six;
        std::memcpy(six.c, bytes.constData(), 16);
        a.setAddress(six);
      }
      return a.toString() + ':' + QString::number(port);
    };
    return QStringLiteral("%1 fd %2 %3 -> %4%5")
        .arg(table)
        .arg(fd)
        .arg(address(local, localPort), address(remote, remotePort),
             listening ? QStringLiteral(" listening") : QString());
  }
};

// 127.0.0.0/8, ::1 and ::ffff:127.0.0.0/104; a wildcard (0.0.0.0, ::) is every interface.
bool loopback(const QByteArray& a) {
  if (a.size() == 4) return static_cast<quint8>(a[0]) == 127;
  static const QByteArray one = QByteArray(15, '\0') + '\x01';
  static const QByteArray mapped = QByteArray(10, '\0') + QByteArray(2, '\xff');
  return a == one || (a.startsWith(mapped) && static_cast<quint8>(a[12]) == 127);
}
bool unset(const QByteArray& a) { return a.count('\0') == a.size(); }

// The kernel prints each 32-bit word of an address as a number in the machine's byte order.
QByteArray addressOf(QByteArrayView hex) {
  QByteArray bytes;
  for (qsizetype i = 0; i + 8 <= hex.size(); i += 8) {
    const auto word = static_cast<quint32>(hex.sliced(i, 8).toULong(nullptr, 16));
    bytes.append(reinterpret_cast<const char*>(&word), 4);
  }
  return bytes;
}

// The socket inodes behind this process's descriptors.
std::map<quint64, int> socketFds() {
  std::map<quint64, int> fds;
  const QDir dir(QStringLiteral("/proc/self/fd"));
  for (const QString& name : dir.entryList(QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = QFile::symLinkTarget(dir.filePath(name));
    static const QRegularExpression kSocket(QStringLiteral("socket:\\[(\\d+)\\]$"));
    if (const auto m = kSocket.match(target); m.hasMatch())
      fds[m.captured(1).toULongLong()] = name.toInt();
  }
  return fds;
}

// Every UDP and TCP socket of this process: the tables list the whole network namespace, the
// descriptors tell which are ours.
std::vector<InetSocket> inetSockets() {
  const auto fds = socketFds();
  std::vector<InetSocket> out;
  for (const char* table : {"udp", "udp6", "tcp", "tcp6"}) {
    QFile file(QStringLiteral("/proc/self/net/") + table);
    if (!file.open(QIODevice::ReadOnly)) continue;
    file.readLine();  // the header
    while (!file.atEnd()) {
      // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
      const QList<QByteArray> f = file.readLine().simplified().split(' ');
      if (f.size() < 10) continue;
      const auto it = fds.find(f[9].toULongLong());
      if (it == fds.end()) continue;
      const QList<QByteArray> local = f[1].split(':'), remote = f[2].split(':');
      InetSocket s;
      s.table = QString::fromLatin1(table);
      s.fd = it->second;
      s.local = addressOf(local[0]);
      s.localPort = static_cast<quint16>(local[1].toUInt(nullptr, 16));
      s.remote = addressOf(remote[0]);
      s.remotePort = static_cast<quint16>(remote[1].toUInt(nullptr, 16));
      s.listening = s.table.startsWith(QLatin1String("tcp")) && f[3] == "0A";
      out.push_back(std::move(s));
    }
  }
  return out;
}

// A multicast group joined on an interface, somewhere in the namespace.
struct Group {
  int interface = 0;
  QByteArray address;
};

std::vector<Group> joinedGroups() {
  std::vector<Group> groups;
  // igmp: an interface's line ("1 lo : 1 V3"), then one indented line per group.
  QFile igmp(QStringLiteral("/proc/self/net/igmp"));
  if (igmp.open(QIODevice::ReadOnly)) {
    igmp.readLine();
    int interface = 0;
    while (!igmp.atEnd()) {
      const QByteArray line = igmp.readLine();
      const QList<QByteArray> f = line.simplified().split(' ');
      if (f.isEmpty() || f[0].isEmpty()) continue;
      if (line.startsWith('\t')) {
        groups.push_back({interface, addressOf(f[0])});
      } else {
        interface = f[0].toInt();
      }
    }
  }
  // igmp6: "ifindex device group users flags timer", the group as its 16 bytes in hex.
  QFile igmp6(QStringLiteral("/proc/self/net/igmp6"));
  if (igmp6.open(QIODevice::ReadOnly)) {
    while (!igmp6.atEnd()) {
      const QList<QByteArray> f = igmp6.readLine().simplified().split(' ');
      if (f.size() >= 3) groups.push_back({f[0].toInt(), QByteArray::fromHex(f[2])});
    }
  }
  return groups;
}

// The kernel hands out a socket's source filter only for a group that socket joined.
bool joined(const InetSocket& s, const Group& g) {
  group_filter filter{};
  filter.gf_interface = static_cast<uint32_t>(g.interface);
  if (g.address.size() == 4) {
    auto* in = reinterpret_cast<sockaddr_in*>(&filter.gf_group);
    in->sin_family = AF_INET;
    std::memcpy(&in->sin_addr, g.address.constData(), 4);
  } else {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&filter.gf_group);
    in6->sin6_family = AF_INET6;
    std::memcpy(&in6->sin6_addr, g.address.constData(), 16);
  }
  socklen_t size = sizeof filter;
  const int level = g.address.size() == 4 ? IPPROTO_IP : IPPROTO_IPV6;
  if (level == IPPROTO_IPV6 && !s.v6()) return false;
  return getsockopt(s.fd, level, MCAST_MSFILTER, &filter, &size) == 0;
}

// What of this process reaches past loopback: a socket bound to another interface or to all of
// them, one connected elsewhere, and every multicast group a UDP socket joined.
QStringList offLoopback() {
  QStringList found;
  const auto groups = joinedGroups();
  for (const InetSocket& s : inetSockets()) {
    if (!loopback(s.local)) found << QStringLiteral("bound off loopback: ") + s.text();
    if (!unset(s.remote) && !loopback(s.remote))
      found << QStringLiteral("connected off loopback: ") + s.text();
    if (!s.table.startsWith(QLatin1String("udp"))) continue;
    for (const Group& g : groups)
      if (joined(s, g))
        found << QStringLiteral("in multicast group %1 on interface %2: ")
                         .arg(QString::fromLatin1(g.address.toHex()))
                         .arg(g.interface) +
                     s.text();
  }
  return found;
}

// The sockets open now that were not open at `before`, told by descriptor and what it is bound
// to; only UDP ones with `udpOnly`.
std::vector<InetSocket> openedSince(const std::vector<InetSocket>& before, bool udpOnly = false) {
  std::vector<InetSocket> opened;
  for (InetSocket& s : inetSockets()) {
    const bool held = std::ranges::any_of(before, [&](const InetSocket& b) {
      return b.fd == s.fd && b.table == s.table && b.local == s.local && b.localPort == s.localPort;
    });
    if (!held && (!udpOnly || s.table.startsWith(QLatin1String("udp"))))
      opened.push_back(std::move(s));
  }
  return opened;
}

QByteArray describe(const std::vector<InetSocket>& sockets) {
  QStringList lines;
  for (const InetSocket& s : sockets) lines << s.text();
  return lines.join('\n').toLocal8Bit();
}

struct Completion {
  std::mutex mu;
  std::optional<Outcome> got;
  Done done() {
    return [this](Outcome r) {
      std::lock_guard lock(mu);
      got = std::move(r);
    };
  }
  bool ok() {
    std::lock_guard lock(mu);
    return got && *got;
  }
};

}  // namespace sockets_fixture
using namespace sockets_fixture;

class SocketsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<RtcEngine> engine;
  Uuid ws, ada, bob, call;

  std::shared_ptr<Room> enter(const Uuid& person, const char* name) {
    auto room = engine->makeRoom();
    Completion f;
    room->connect(QString::fromStdString(server->media_room_url(call)),
                  server->grant_media(ws, call, person, name), f.done());
    if (!QTest::qWaitFor([&] { return f.ok(); }, 10000)) return nullptr;
    return room;
  }

 private slots:
  void initTestCase() {
    qputenv("VUSK_TEST_MEDIA", "1");
    QVERIFY2(RtcEngine::available(), "GStreamer lacks an element the engine needs");
  }
  void init() {
    server = std::make_unique<local::Server>();
    server->set_media_players(false);
    ada = server->add_person("ada@vusk.test", "Ada");
    bob = server->add_person("bob@vusk.test", "Bob");
    ws = server->add_workspace("Sockets");
    call = Uuid::new_v7();
    engine = std::make_unique<RtcEngine>();
  }
  void cleanup() {
    engine.reset();
    server.reset();
  }

  void aCallStaysOnLoopbackAndLeavesNothingOpen() {
    const auto before = inetSockets();
    QVERIFY2(offLoopback().isEmpty(), qPrintable(offLoopback().join('\n')));

    auto a = enter(ada, "Ada");
    auto b = enter(bob, "Bob");
    QVERIFY(a && b);
    Completion camera;
    b->localParticipant()->setCamera(true, CaptureOptions{}, camera.done());
    QTRY_VERIFY(camera.ok());
    // Only a picture that came through the peer connection shows its candidates were gathered
    // and paired; before that, the sockets to check may not exist yet.
    auto bobSeen = [&]() -> std::shared_ptr<VideoTrack> {
      auto all = a->remoteParticipants();
      auto it = all.find(bob.str());
      return it == all.end() ? nullptr : it->second->cameraTrack();
    };
    QTRY_VERIFY(bobSeen());
    QVideoSink sink;
    bobSeen()->attach(&sink);
    QTRY_VERIFY_WITH_TIMEOUT(sink.videoFrame().isValid(), 15000);
    bobSeen()->detach(&sink);

    // The peer connections' sockets are UDP: unseen, the check below would prove nothing.
    QVERIFY2(!openedSince(before, true).empty(), "no UDP socket of the call was found");
    const QStringList reached = offLoopback();
    QVERIFY2(reached.isEmpty(), qPrintable(reached.join('\n')));

    // Ada leaves. Her room is kept, as a call's is until the server hears of the leave; her peer
    // connection ends in her room and in Bob's, who stays.
    a->disconnect();
    QTRY_COMPARE(a->connectionState(), ConnectionState::disconnected);
    QTRY_VERIFY(b->remoteParticipants().empty());
    const bool ended = QTest::qWaitFor([&] { return openedSince(before, true).empty(); }, 5000);
    QVERIFY2(ended, describe(openedSince(before, true)).constData());

    // Bob leaves too: nothing of the call stays open, the room sockets neither.
    b->disconnect();
    QTRY_COMPARE(b->connectionState(), ConnectionState::disconnected);
    const bool closed = QTest::qWaitFor([&] { return openedSince(before).empty(); }, 5000);
    QVERIFY2(closed, describe(openedSince(before)).constData());
  }
};

VUSK_QT_TEST(SocketsTest)
#include "sockets_test.moc"
