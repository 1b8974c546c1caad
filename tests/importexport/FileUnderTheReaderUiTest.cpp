// The import reads regular files only, and a file another program changes while the preview reads
// it is a message, not a crash: both through the real import windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "support/TempDataDir.h"
#include "support/Text.h"
#include "support/UiCsvWindows.h"

using namespace testing_support;

namespace {

// The memory this process holds now, in bytes.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Descriptors the special files need while a case runs (a FIFO's writer, a socket's listener).
struct OpenEnds {
    std::vector<int> fds;
    ~OpenEnds() {
        for (int fd : fds) ::close(fd);
    }
};

class FileUnderTheReader : public CsvWindowsTest {
  protected:
    QStringList everyAddress() { return queryRows(mainWindow->db(), u("SELECT * FROM メール ORDER BY ID")); }

    // Chooses path with the import button and returns what the user was told; the mapping window
    // must not open.
    QStringList chooseRefused(const QString& path, qint64* elapsedUs = nullptr) {
        if (!importExport) openImportExport();
        EXPECT_TRUE(importExport);
        if (!importExport) return {};
        messages.clear();
        dialogs.queueFileName(path);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(importExport->importButton, Qt::LeftButton);
        if (elapsedUs) *elapsedUs = t.nsecsElapsed() / 1000;
        EXPECT_EQ(openWindow<importexport::ImportMappingWindow>("ImportMappingWindow"), nullptr) << path.toStdString();
        EXPECT_TRUE(importExport->isEnabled());
        return messages.shown();
    }
};

QString notRegular(const QString& path) {
    return u("「%1」は通常のファイルではないため読み込めません。").arg(path);
}

// A device gives bytes for ever and a FIFO may never give one: each is refused before it is opened
// for reading, within a second and with no memory spent, as is a link to any of them. A FIFO named
// like a vCard file takes the vCard reader's way and is refused the same.
TEST_F(FileUnderTheReader, ASpecialFileIsRefusedAtOnce) {
    OpenEnds ends;
    const QString fifo = dir.file(u("fifo.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fedFifo = dir.file(u("fed-fifo.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fedFifo).constData(), 0600), 0);
    {
        // A writer that has filled the pipe and keeps it open.
        const int writer = ::open(QFile::encodeName(fedFifo).constData(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        ends.fds.push_back(writer);
        const QByteArray line("a,a@x.jp\r\n");
        while (::write(writer, line.constData(), static_cast<size_t>(line.size())) > 0) {
        }
    }
    const QString vcardFifo = dir.file(u("fifo.vcf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(vcardFifo).constData(), 0600), 0);
    const QString socketPath = dir.file(u("socket.csv"));
    {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        ends.fds.push_back(listener);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socketPath);
        ASSERT_LT(name.size(), static_cast<qsizetype>(sizeof address.sun_path));
        std::copy(name.begin(), name.end(), address.sun_path);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
    }
    QStringList targets{u("/dev/zero"), u("/dev/urandom"), fifo, fedFifo, vcardFifo, socketPath};
    QStringList cases = targets;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString link = dir.file(u("link%1.csv").arg(i));
        ASSERT_TRUE(QFile::link(targets[i], link));
        cases.append(link);
    }
    const QStringList before = everyAddress();
    const qint64 memoryBefore = residentBytes();
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        qint64 us = 0;
        EXPECT_EQ(chooseRefused(path, &us), QStringList{notRegular(path)});
        EXPECT_LT(us, 1000000);
        RecordProperty(QFileInfo(path).fileName().toStdString() + "_us", static_cast<int>(us));
        EXPECT_LT(residentBytes() - memoryBefore, qint64{64} << 20);
    }
    EXPECT_EQ(everyAddress(), before);
}

// The preview reads the file while another program cuts it short, empties and refills it, or
// rewrites it longer: at a step early in the reading or late in it, the program stays up, says the
// file changed, and nothing is imported. The same file left alone reads whole.
TEST_F(FileUnderTheReader, AFileChangedDuringTheReadingIsTold) {
    QByteArray bytes;
    for (int i = 0; i < 60000; ++i)
        bytes += QStringLiteral("名前%1,user%1@x.jp,なまえ%1,G%2\r\n").arg(i).arg(i % 7).toUtf8();
    const QString path = dir.file(u("big.csv"));
    const auto write = [&path](const QByteArray& content, QIODevice::OpenMode mode) {
        QFile f(path);
        ASSERT_TRUE(f.open(mode));
        f.write(content);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"cut to a tenth", [&] { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), bytes.size() / 10), 0); }},
        {"cut to nothing", [&] { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0); }},
        {"rewritten, same size", [&] { write(QByteArray(bytes.size(), 'x'), QIODevice::WriteOnly); }},
        {"rewritten longer", [&] { write(bytes + bytes, QIODevice::WriteOnly); }},
    };
    const QStringList before = everyAddress();
    openImportExport();
    ASSERT_TRUE(importExport);
    for (const Change& change : changes) {
        for (int step : {1, 3, 8}) {
            SCOPED_TRACE(std::string(change.what) + " at step " + std::to_string(step));
            write(bytes, QIODevice::WriteOnly | QIODevice::Truncate);
            const int mark = static_cast<int>(progress.steps().size());
            bool changed = false;
            progress.onStep([&](int n) {
                if (n == mark + step && !changed) {
                    changed = true;
                    change.apply();
                }
            });
            EXPECT_EQ(chooseRefused(path),
                      QStringList{u("ファイル「%1」が読み込みの途中で変更されました。").arg(path)});
            progress.onStep({});
            EXPECT_TRUE(changed);
            EXPECT_EQ(everyAddress(), before);
        }
    }
    write(bytes, QIODevice::WriteOnly | QIODevice::Truncate);
    messages.clear();
    dialogs.queueFileName(path);
    QTest::mouseClick(importExport->importButton, Qt::LeftButton);
    auto* window = openWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
    ASSERT_TRUE(window);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'\n').toStdString();
    EXPECT_EQ(window->lineCountLabel->text(), u("全60000件"));
}

}  // namespace
