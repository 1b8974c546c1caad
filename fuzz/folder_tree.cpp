// Builds the folder tree from arbitrary folder list rows. The input is read as UTF-8 and split at
// each LF into the rows' paths, in ID order. One data file serves every input: the rows go in
// inside a transaction that is rolled back afterwards, so each input starts from the same file.
#include <QApplication>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include "FuzzCheck.h"
#include "controls/Tree.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "tree/FolderPath.h"
#include "tree/FolderTree.h"

namespace {

const QString kRoot = QStringLiteral("r0");
const QString kInsertRow = QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')");
const QString kFolderRows = QStringLiteral("SELECT COUNT(*) FROM コード WHERE 区分 = 'メール'");
const QString kMirror = QStringLiteral("SELECT 予備１,予備２ FROM 予備１");

QApplication* app = nullptr;
QTemporaryDir* dir = nullptr;
std::unique_ptr<store::Database> db;

// The path a row adds: its components up to the first empty one, and no deeper than the deepest
// level a build serves.
QStringList addedPath(const QString& row) {
    QStringList parts;
    for (const QString& part : tree::splitFolderPath(row)) {
        if (part.isEmpty() || parts.size() == tree::kDeepestLevel) break;
        parts.append(part);
    }
    return parts;
}

// For every folder path the rows name (each row's path and all its ancestors), the first row that
// names it: the tree must hold exactly these folders, with siblings in the order of that row.
QHash<QString, int> namedFolders(const QStringList& rows) {
    QHash<QString, int> first;
    for (int r = 0; r < rows.size(); ++r) {
        QString path;
        for (const QString& part : addedPath(rows[r])) {
            path += (path.isEmpty() ? QString() : QStringLiteral("\\")) + part;
            if (!first.contains(path)) first.insert(path, r);
        }
    }
    return first;
}

int numberOf(const QString& key) {
    return key.mid(key.lastIndexOf(u'r') + 1).toInt();
}

struct Walk {
    const controls::Tree& tree;
    const QHash<QString, int>& named;
    QSet<QString> keys;
    QSet<int> numbers;
    QSet<QString> paths;

    void visit(const QString& key, const QString& path) {
        FUZZ_CHECK(!keys.contains(key));
        keys.insert(key);
        int lastRow = -1;
        QSet<QString> texts;
        for (const tree::ChildNode& child : tree::childNodes(tree, key)) {
            // A folder's key is its parent's key, "r" and its own number, unique within the tree.
            FUZZ_CHECK(child.key.startsWith(key + u'r'));
            FUZZ_CHECK(child.key.indexOf(u'r', key.size() + 1) < 0);
            const int number = numberOf(child.key);
            FUZZ_CHECK(number > 0 && QString::number(number) == child.key.mid(key.size() + 1));
            FUZZ_CHECK(!numbers.contains(number));
            numbers.insert(number);
            FUZZ_CHECK(tree.parentKey(child.key) == key);
            // Siblings have different texts and stand in the order the rows first named them.
            FUZZ_CHECK(!child.text.isEmpty() && !child.text.contains(u'\\'));
            FUZZ_CHECK(!texts.contains(child.text));
            texts.insert(child.text);
            const QString childPath = path.isEmpty() ? child.text : path + u'\\' + child.text;
            // The walk up from a folder gives its path; tried on the leaves, which covers every level.
            if (tree.children(child.key) == 0) FUZZ_CHECK(tree::nodePath(tree, child.key) == childPath);
            FUZZ_CHECK(named.contains(childPath));
            FUZZ_CHECK(named.value(childPath) > lastRow);
            lastRow = named.value(childPath);
            paths.insert(childPath);
            visit(child.key, childPath);
        }
    }
};

void checkMirror(const controls::Tree& tree) {
    const store::Rows mirror = db->query(kMirror);
    FUZZ_CHECK(static_cast<int>(mirror.size()) == tree.count());
    QSet<QString> seen;
    for (const store::Row& row : mirror) {
        const QString key = row[0].toText();
        FUZZ_CHECK(tree.contains(key));
        FUZZ_CHECK(tree.text(key) == row[1].toText());
        FUZZ_CHECK(!seen.contains(key));
        seen.insert(key);
    }
}

void checkTree(const controls::Tree& tree, const QStringList& rows) {
    const QHash<QString, int> named = namedFolders(rows);
    FUZZ_CHECK(tree.topLevelKeys() == QStringList{kRoot});
    FUZZ_CHECK(tree.text(kRoot) == QStringLiteral("ルート"));
    Walk walk{tree, named, {}, {}, {}};
    walk.visit(kRoot, QString());
    FUZZ_CHECK(walk.keys.size() == tree.count());
    FUZZ_CHECK(walk.paths.size() == named.size());
    // The numbers in the keys count the nodes as they were made: 1, 2, 3 and so on.
    for (int n = 1; n < tree.count(); ++n) FUZZ_CHECK(walk.numbers.contains(n));
    checkMirror(tree);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    dir = new QTemporaryDir;
    FUZZ_CHECK(dir->isValid());
    db = store::createDataFile(dir->filePath(QStringLiteral("data.mdb")), QStringLiteral("fuzz"));
    FUZZ_CHECK(db->queryFirst(kFolderRows)[0].toInt() == 0);
    // The first tree loads the fonts and styles, which stay for the life of the process; built
    // here, so no input is taken for leaking them.
    {
        store::Transaction tx(*db);
        db->execute(kInsertRow, {QStringLiteral("A\\B")});
        controls::Tree warmUp;
        tree::buildFolderTree(*db, warmUp);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList rows = size == 0 ? QStringList() : fuzz::textOf(data, size).split(u'\n');
    store::Transaction tx(*db);  // never committed
    for (const QString& row : rows) db->execute(kInsertRow, {row});
    controls::Tree tree;
    tree::buildFolderTree(*db, tree);
    checkTree(tree, rows);
    return 0;
}
