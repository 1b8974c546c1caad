// The same synthetic addresses for `pellund query` and for the address books other mail tools ask,
// so their query times can be held side by side:
//   pellund_query_data N DIR [--khard]
// makes DIR/data.mdb (N addresses), DIR/abook/addressbook (abook's file) and, with --khard,
// DIR/khard/book/ (one vCard per address, as khard reads a folder) and DIR/khard/khard.conf.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "SyntheticData.h"
#include "cli/Query.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {

void writeAbook(const QString& path, const std::vector<cli::QueryMatch>& all) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qUtf8Printable(path));
    QTextStream out(&file);
    out << "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n";
    for (size_t i = 0; i < all.size(); ++i)
        out << "[" << i << "]\nname=" << all[i].name << "\nemail=" << all[i].address << "\n\n";
}

void writeKhard(const QString& dir, const std::vector<cli::QueryMatch>& all) {
    const QString book = QDir(dir).filePath(QStringLiteral("book"));
    QDir().mkpath(book);
    for (size_t i = 0; i < all.size(); ++i) {
        QFile card(QDir(book).filePath(QStringLiteral("%1.vcf").arg(i)));
        if (!card.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qUtf8Printable(card.fileName()));
        const QString family = all[i].name.section(u' ', 0, 0), given = all[i].name.section(u' ', 1);
        card.write(
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%3;%4;;;\r\nEMAIL:%5\r\nEND:VCARD\r\n")
                .arg(i)
                .arg(all[i].name, family, given, all[i].address)
                .toUtf8());
    }
    QFile conf(QDir(dir).filePath(QStringLiteral("khard.conf")));
    if (!conf.open(QIODevice::WriteOnly)) qFatal("cannot write khard.conf");
    conf.write(
        QStringLiteral("[addressbooks]\n[[book]]\npath = %1\n\n[general]\ndefault_action = list\n").arg(book).toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: pellund_query_data N DIR [--khard]\n", stderr);
        return 64;
    }
    const int n = args[1].toInt();
    const QDir dir(args[2]);
    QDir().mkpath(dir.filePath(QStringLiteral("abook")));
    auto db = store::createDataFile(dir.filePath(QStringLiteral("data.mdb")), QStringLiteral("Rk4Tp8Nw2Q"));
    bench::fillAddresses(*db, n);
    const std::vector<cli::QueryMatch> all = cli::findAddresses(*db, {});
    writeAbook(dir.filePath(QStringLiteral("abook/addressbook")), all);
    if (args.contains(QStringLiteral("--khard"))) writeKhard(dir.filePath(QStringLiteral("khard")), all);
    std::printf("%zu addresses in %s\n", all.size(), qUtf8Printable(dir.path()));
    return 0;
}
