// Carrying folder edits into the data at a register, beside the bare statement that rewrites the same rows.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "book/Folders.h"
#include "book/RenameLog.h"
#include "controls/ChildWindow.h"
#include "controls/Layout.h"
#include "controls/Tree.h"
#include "editor/FolderEditPanel.h"
#include "record/AddressRecord.h"
#include "store/Database.h"
#include "store/Like.h"
#include "store/Schema.h"
#include "tree/FolderRewrite.h"
#include "tree/FolderTree.h"

namespace {

const QString kKey = QStringLiteral("Rk4Tp8Nw2Q");

using Ui = editor::FolderEditControls;

// clang-format off
const controls::BoundSpec<Ui> kFolderControls[] = {
    PELLUND_CONTROL(Ui, folderTree,         controls::Kind::Tree,   "", 0, 0, 2895, 2895),
    PELLUND_CONTROL(Ui, renameFolderButton, controls::Kind::Button, "", 0, 0,   10,   10),
    PELLUND_CONTROL(Ui, addFolderButton,    controls::Kind::Button, "", 0, 0,   10,   10),
    PELLUND_CONTROL(Ui, deleteFolderButton, controls::Kind::Button, "", 0, 0,   10,   10),
};
// clang-format on

// The editor's part that a register's folder edits come from: its tree and folder buttons, the panel, and the
// main window's tree, over one connection.
struct Editor {
    explicit Editor(store::Database& db) : host(nullptr) {
        host.setAttribute(Qt::WA_DeleteOnClose, false);
        controls::buildControls(&host, ui, kFolderControls);
        tree = ui.folderTree;
        tree::buildFolderTree(db, mainTree.nodes());
        tree::buildFolderTree(db, tree->nodes());
        nextNodeNumber = tree->count() + 1;
        book::clearRenameLog(db);
        panel = new editor::FolderEditPanel(&host, db, ui, nextNodeNumber);
    }
    // What a register does with the folder edits: carries them into the data, then refills the main tree.
    void carryEdits(store::Database& db) {
        const tree::CarriedEdits carried = tree::carryFolderEdits(db, panel->leafPaths());
        tree::fillMainFolderTree(mainTree.nodes(), carried.nodes);
    }
    // The child of parent with that text.
    QString child(const QString& parent, const QString& text) const {
        for (const tree::ChildNode& c : tree::childNodes(tree->nodes(), parent))
            if (c.text == text) return c.key;
        return {};
    }
    controls::ChildWindow host;
    editor::FolderEditControls ui;
    controls::Tree mainTree;
    controls::Tree* tree = nullptr;
    int nextNodeNumber = 0;
    editor::FolderEditPanel* panel = nullptr;
};

// 100,000 addresses of which 12,000 are filed in the folder 対象 (every address whose ID leaves
// 0, 1 or 2 divided by 25), on one connection for both measurements.
struct Renamed {
    Renamed() {
        db =
            store::Database::open(QDir(bench::dataDirWithAddresses(100000)).filePath(QStringLiteral("data.mdb")), kKey);
        book::addFolderRow(*db, QStringLiteral("対象"));
        db->execute(
            QStringLiteral("UPDATE メール SET キー = CASE WHEN キー = ' ' THEN '対象/' ELSE キー || '対象/' END "
                           "WHERE ID % 25 < 3"));
        filed = db->queryFirst(QStringLiteral("SELECT count(*) FROM メール WHERE キー LIKE '%対象/%'"))[0].toInt();
        editor = std::make_unique<Editor>(*db);
        key = editor->child(QStringLiteral("r0"), QStringLiteral("対象"));
    }
    std::unique_ptr<store::Database> db;
    std::unique_ptr<Editor> editor;
    QString key;
    QString name = QStringLiteral("対象");
    int filed = 0;
};

Renamed& renamed() {
    static Renamed r;
    return r;
}

QString otherName(const QString& name) {
    return name == QStringLiteral("対象") ? QStringLiteral("改名") : QStringLiteral("対象");
}

void BM_SaveFolderEditsAfterRenamingAFolderOf12000(benchmark::State& state) {
    Renamed& r = renamed();
    for (auto _ : state) {
        state.PauseTiming();
        book::clearRenameLog(*r.db);
        r.name = otherName(r.name);
        r.editor->panel->renameFolder(r.key, r.name);
        state.ResumeTiming();
        r.editor->carryEdits(*r.db);
    }
    state.counters["filed"] = r.filed;
    // How many sets the last run rewrote, read after the timing: the check that it did the work.
    state.counters["rewritten"] = r.db->queryFirst(QStringLiteral("SELECT count(*) FROM メール WHERE キー LIKE ?"),
                                                   {store::likeContains(r.name + QStringLiteral("/"))})[0]
                                      .toInt();
}
BENCHMARK(BM_SaveFolderEditsAfterRenamingAFolderOf12000)->Unit(benchmark::kMillisecond);

const QString kBareRename = QStringLiteral(
    "UPDATE メール SET キー = replace(キー, ?, ?) WHERE キー LIKE ? ESCAPE '\\' OR キー LIKE ? ESCAPE '\\'");

void bareRename(Renamed& r) {
    const QString to = otherName(r.name);
    const int changed = r.db->execute(
        kBareRename, {r.name, to, store::likeBegins(r.name), store::likeContains(QStringLiteral("/") + r.name)});
    benchmark::DoNotOptimize(changed);
    r.name = to;
}

void BM_BareUpdateOfThe12000(benchmark::State& state) {
    Renamed& r = renamed();
    const QString start = r.name;
    for (auto _ : state) bareRename(r);
    // The sets go back to the name the tree shows, for whatever runs next.
    if (r.name != start) bareRename(r);
    state.counters["filed"] = r.filed;
}
BENCHMARK(BM_BareUpdateOfThe12000)->Unit(benchmark::kMillisecond);

// Fifty edits of every kind on 10,000 addresses, each run on a fresh copy of the data file.
void fiftyEdits(Editor& e) {
    const QString root = QStringLiteral("r0");
    for (int i = 0; i < 10; ++i) {
        const QString work = e.child(root, i == 0 ? QStringLiteral("仕事") : QStringLiteral("仕事%1").arg(i - 1));
        const QString from = e.child(root, i % 2 == 0 ? QStringLiteral("友人") : QStringLiteral("家族"));
        const QString to = e.child(root, i % 2 == 0 ? QStringLiteral("家族") : QStringLiteral("友人"));
        const QString circle =
            e.child(root, i == 0 ? QStringLiteral("サークル") : QStringLiteral("サークル%1").arg(i - 1));
        e.panel->addFolder(QStringLiteral("新規%1").arg(i));
        e.panel->renameFolder(work, QStringLiteral("仕事%1").arg(i));
        e.panel->moveFolder(e.child(from, QStringLiteral("大学")), to);
        e.panel->moveFolder(e.child(root, QStringLiteral("新規%1").arg(i)), work);
        e.panel->renameFolder(circle, QStringLiteral("サークル%1").arg(i));
    }
}

void BM_SaveFolderEditsAfter50Edits(benchmark::State& state) {
    const QString source = QDir(bench::dataDirWithAddresses(10000)).filePath(QStringLiteral("data.mdb"));
    int logged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir tmp;
        const QString copy = tmp.filePath(QStringLiteral("data.mdb"));
        QFile::copy(source, copy);
        {
            auto db = store::Database::open(copy, kKey);
            Editor e(*db);
            fiftyEdits(e);
            logged = db->queryFirst(QStringLiteral("SELECT count(*) FROM コード WHERE 区分 = '変換'"))[0].toInt();
            db->query(QStringLiteral("SELECT キー FROM メール"));  // the pages are read once, as the list does
            state.ResumeTiming();
            e.carryEdits(*db);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["logged"] = logged;
}
BENCHMARK(BM_SaveFolderEditsAfter50Edits)->Unit(benchmark::kMillisecond);

}  // namespace
