// A library's pages given back leave the process's resident memory and read the same after; what
// a mapping holds written, and other files' mappings, stay as they are.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>

#include "app/platform/LoadedLibrary.h"
#include "tests/app/qt_tests.h"

namespace library_pages_test {

using vusk::app::platform::giveBackLibraryPages;

constexpr int kPages = 8;
const auto kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Whether the page at `address` is in this process's resident memory (the present bit of its page
// map entry, which the kernel shows without privileges).
bool resident(const void* address) {
  QFile map(QStringLiteral("/proc/self/pagemap"));
  if (!map.open(QIODevice::ReadOnly) ||
      !map.seek(static_cast<qint64>(reinterpret_cast<std::uintptr_t>(address) / kPage * 8)))
    return false;
  std::uint64_t entry = 0;
  return map.read(reinterpret_cast<char*>(&entry), sizeof entry) == sizeof entry &&
         (entry >> 63) != 0;
}

// A file of `kPages` pages, each filled with its own number, mapped read-only into memory.
class Mapped {
 public:
  Mapped(const QString& path, bool writeFirst) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int page = 0; page < kPages; ++page)
      file.write(QByteArray(static_cast<qsizetype>(kPage), static_cast<char>('a' + page)));
    file.close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    // Written and then made read-only, as the loader leaves a library's relocated data.
    void* at = ::mmap(nullptr, kPages * kPage, PROT_READ | (writeFirst ? PROT_WRITE : 0),
                      MAP_PRIVATE, fd, 0);
    ::close(fd);
    bytes_ = static_cast<char*>(at == MAP_FAILED ? nullptr : at);
    if (bytes_ && writeFirst) {
      bytes_[0] = 'W';
      ::mprotect(bytes_, kPages * kPage, PROT_READ);
    }
  }
  ~Mapped() {
    if (bytes_) ::munmap(bytes_, kPages * kPage);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;

  [[nodiscard]] const volatile char* page(int n) const {
    return bytes_ + static_cast<std::size_t>(n) * kPage;
  }
  [[nodiscard]] bool valid() const { return bytes_ != nullptr; }
  // Reads every page, so each is resident.
  [[nodiscard]] int allResident() const {
    int count = 0;
    for (int n = 0; n < kPages; ++n) {
      (void)*page(n);
      count += resident(const_cast<const char*>(page(n))) ? 1 : 0;
    }
    return count;
  }

 private:
  char* bytes_ = nullptr;
};

}  // namespace library_pages_test

using namespace library_pages_test;

class LibraryPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void unwrittenPagesLeaveAndReadTheSame() {
    QTemporaryDir dir;
    const Mapped code(dir.filePath(QStringLiteral("libgiven-back.so.1")), false);
    const Mapped relocated(dir.filePath(QStringLiteral("libgiven-back-data.so.1")), true);
    const Mapped other(dir.filePath(QStringLiteral("libkept.so.1")), false);
    QVERIFY(code.valid() && relocated.valid() && other.valid());
    QCOMPARE(code.allResident(), kPages);
    QCOMPARE(relocated.allResident(), kPages);
    QCOMPARE(other.allResident(), kPages);

    giveBackLibraryPages({QByteArrayLiteral("libgiven-back")});

    for (int n = 0; n < kPages; ++n) {
      QVERIFY2(!resident(const_cast<const char*>(code.page(n))), qPrintable(QString::number(n)));
      QVERIFY(resident(const_cast<const char*>(relocated.page(n))));
      QVERIFY(resident(const_cast<const char*>(other.page(n))));
    }
    // Read again from the file as it is; the written page keeps what was written.
    for (int n = 0; n < kPages; ++n) {
      QCOMPARE(*code.page(n), static_cast<char>('a' + n));
      QCOMPARE(code.page(n)[kPage - 1], static_cast<char>('a' + n));
    }
    QCOMPARE(*relocated.page(0), 'W');
    QCOMPARE(relocated.page(0)[1], 'a');
  }
};

VUSK_QT_TEST_GUILESS(LibraryPagesTest)
#include "library_pages_test.moc"
