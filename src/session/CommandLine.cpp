/*
 * Reads the program's arguments into a CommandLine: a text to print with an exit status, a query,
 * or files to open. readCommandLine does no printing and does not exit; help, version and mistakes
 * come back as Print results made by printed and mistake. The language is passed in, and
 * terminalLanguage can supply it from the environment.
 */
#include "session/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <cstdlib>

namespace session {
namespace {

// Both tables below fill these fields by position, so a new field needs its text at the same place
// in each. The texts are UTF-8 and go through QString::fromUtf8 before use.
struct Texts {
    const char* help;
    const char* unknownOption;  // %1: the option
    const char* badValue;       // %1: the option, %2: the value
    const char* noQueryText;
    const char* tryHelp;
};

// The two help texts describe the same options; a change to the options in readCommandLine needs
// both updated.
const Texts kJapanese{
    "使い方: pellund [オプション] [ファイル...]\n"
    "        pellund query [オプション] 検索文字列\n"
    "\n"
    "Pellund はメールアドレス帳です。ファイル（.vcf または .csv）を指定すると、そのファイルの\n"
    "インポートを開きます。すでに起動している Pellund があれば、ファイルはそちらで開きます。\n"
    "\n"
    "pellund query は、メイン画面の検索と同じ規則（ひらがなとカタカナ、全角と半角、大文字と\n"
    "小文字を区別せず、ローマ字でかなの読みも探す）でアドレスを探し、mutt の query_command の形\n"
    "（１行目は説明、続いて１件ごとに「アドレス<TAB>名前<TAB>フォルダ」）で一覧の順に表示します。\n"
    "見つかれば終了コード 0、見つからなければ 1 です。データファイルは読むだけで、起動中の\n"
    "プログラムを妨げません。起動パスワードは端末で尋ねるか、--password-fd から読みます。\n"
    "\n"
    "データ（data.mdb、bkup.mdb）は $XDG_DATA_HOME/pellund（既定は ~/.local/share/pellund）に、\n"
    "設定ファイル pellund.ini は $XDG_CONFIG_HOME/pellund（既定は ~/.config/pellund）に置きます。\n"
    "プログラムと同じフォルダに data.mdb があれば、そのフォルダを使います。\n"
    "\n"
    "  -h, --help              この説明を表示して終了します\n"
    "      --version           バージョンを表示して終了します\n"
    "      --data-dir フォルダ  データをこのフォルダに置きます（pellund.ini も同じフォルダ）\n"
    "      --mutt              query の出力を mutt の形にします（既定）\n"
    "      --aerc              query の出力から１行目を除きます（aerc の address-book-cmd 用）\n"
    "      --password-fd 番号  query の起動パスワードをこのファイル記述子から１行読みます\n",
    "不明なオプションです: %1",
    "オプション %1 の値が正しくありません: %2",
    "query には検索文字列が必要です",
    "「pellund --help」で使い方を表示します。",
};

const Texts kEnglish{
    "Usage: pellund [options] [file...]\n"
    "       pellund query [options] TEXT\n"
    "\n"
    "Pellund is an e-mail address book. Files given (.vcf or .csv) open in its import; when\n"
    "Pellund is already running, they open there.\n"
    "\n"
    "pellund query searches the addresses as the search of the main window does (hiragana and\n"
    "katakana, full and half width and letter case are alike; rōmaji also finds kana readings)\n"
    "and prints them in list order in the form of mutt's query_command: a first line of text,\n"
    "then address<TAB>name<TAB>folder for each match. The exit status is 0 with matches and 1\n"
    "without. The data file is only read, and a running program is not disturbed. A start-up\n"
    "password is asked on the terminal or read from --password-fd.\n"
    "\n"
    "The data (data.mdb, bkup.mdb) lives in $XDG_DATA_HOME/pellund (by default\n"
    "~/.local/share/pellund), the settings file pellund.ini in $XDG_CONFIG_HOME/pellund (by\n"
    "default ~/.config/pellund). A data.mdb in the program's own folder is used where it is.\n"
    "\n"
    "  -h, --help            show this help and end\n"
    "      --version         show the version and end\n"
    "      --data-dir DIR    keep the data in DIR (pellund.ini too)\n"
    "      --mutt            print the query in mutt's form (the default)\n"
    "      --aerc            leave out its first line (for aerc's address-book-cmd)\n"
    "      --password-fd N   read the start-up password of a query as one line from descriptor N\n",
    "unknown option: %1",
    "invalid value for %1: %2",
    "query needs a search text",
    "Try 'pellund --help'.",
};

// Any language but Japanese gets the English texts.
const Texts& textsFor(Language language) {
    return language == Language::Japanese ? kJapanese : kEnglish;
}

// The options QGuiApplication takes out of the arguments itself, with a value or without.
const char* const kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",       "display", "geometry", "style", "stylesheet",
    "session",  "qwindowgeometry",    "qwindowicon",   "qwindowtitle", "name",    "title"};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Makes sure the text ends in a line break; the help texts already do and get no second one.
CommandLine printed(const QString& text, int status) {
    CommandLine line;
    line.mode = CommandLine::Mode::Print;
    line.text = text.endsWith(u'\n') ? text : text + u'\n';
    line.status = status;
    return line;
}

// Both places are filled by one arg call, so a "%2" typed by the user inside what is not replaced.
CommandLine mistake(const Texts& texts, const QString& what) {
    return printed(QStringLiteral("pellund: %1\n%2").arg(what, QString::fromUtf8(texts.tryHelp)), kUsageStatus);
}

// The unknown option as the user wrote it, with its dashes and without a value after "=".
QString asWritten(const QStringList& arguments, const QString& name) {
    // The parser reports names without dashes, so the arguments are searched again, skipping the
    // program name. For the name "colour", the argument "--colour=red" gives "--colour". Testing
    // for the leading dash first keeps sliced within the length of the text.
    for (const QString& a : arguments.mid(1)) {
        const QString option = a.section(u'=', 0, 0);
        if (option.startsWith(u'-') && QStringView(option).sliced(option.startsWith(u"--") ? 2 : 1) == name)
            return option;
    }
    // Reached when no argument matches the name as a whole; two dashes are then assumed.
    return QStringLiteral("--") + name;
}

}  // namespace

Language terminalLanguage() {
    // The first of these that is set names the language of messages, as for every other program.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset, and the next one is asked.
        if (!value || !*value) continue;
        // Only the beginning is compared, so "ja_JP.UTF-8" and "ja:en" are Japanese while "en:ja"
        // is English. The first non-empty variable settles it, whatever the later ones hold.
        return QByteArray(value).startsWith("ja") ? Language::Japanese : Language::English;
    }
    return Language::English;
}

// The order of the steps decides which result wins: parse errors come before help, help before
// version, and both before the checks of option values. So "--help --data-dir=" still shows the
// help, but an unknown option beside --help is reported as a mistake.
CommandLine readCommandLine(const QStringList& arguments, Language language) {
    const Texts& texts = textsFor(language);
    QCommandLineParser parser;
    // Qt's window options are written with one dash (-platform xcb), so one dash starts a long name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QString(), QStringLiteral("dir"));
    const QCommandLineOption mutt(QStringLiteral("mutt"));
    const QCommandLineOption aerc(QStringLiteral("aerc"));
    const QCommandLineOption passwordFd(QStringLiteral("password-fd"), QString(), QStringLiteral("n"));
    parser.addOptions({help, version, dataDir, mutt, aerc, passwordFd});
    // Declared so that the parser accepts them; their values are not read here. Without a declared
    // value, "-platform xcb" would leave "xcb" among the files.
    for (const char* name : kQtValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : kQtFlags) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // parse only reports failure, whereas process would print a message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return mistake(texts, QString::fromUtf8(texts.unknownOption).arg(asWritten(arguments, unknown.first())));
        }
        // Other errors, such as an option lacking its value, have only the parser's own wording.
        return mistake(texts, parser.errorText());
    }
    if (parser.isSet(help)) return printed(QString::fromUtf8(texts.help), 0);
    if (parser.isSet(version)) return printed(QStringLiteral("Pellund %1").arg(kVersion), 0);

    CommandLine line;
    if (parser.isSet(dataDir)) {
        line.dataDir = parser.value(dataDir);
        // "--data-dir=" parses with an empty value, which QDir would take as the current
        // directory.
        if (line.dataDir.isEmpty())
            return mistake(texts, QString::fromUtf8(texts.badValue).arg(QStringLiteral("--data-dir"), line.dataDir));
        // Made absolute at once, so a later change of the working directory does not move the
        // data.
        line.dataDir = QDir(line.dataDir).absolutePath();
    }
    QStringList positional = parser.positionalArguments();
    // Only the first positional argument can be the command; in "pellund a.vcf query" both words
    // are files. A file of that name can be given as "./query".
    if (!positional.isEmpty() && positional.first() == u"query") {
        if (positional.size() < 2) return mistake(texts, QString::fromUtf8(texts.noQueryText));
        line.mode = CommandLine::Mode::Query;
        // Words typed without quotes become one search text: query yamada taro searches for
        // "yamada taro".
        line.queryText = positional.mid(1).join(u' ');
        // --mutt names the default and is not looked at, so --aerc decides when both are given.
        line.firstLine = !parser.isSet(aerc);
        if (parser.isSet(passwordFd)) {
            bool number = false;
            line.passwordFd = parser.value(passwordFd).toInt(&number);
            // toInt clears number for text such as "3x" or a value too large for an int; 0 is
            // accepted. Without query the option's value is not checked at all.
            if (!number || line.passwordFd < 0)
                return mistake(
                    texts,
                    QString::fromUtf8(texts.badValue).arg(QStringLiteral("--password-fd"), parser.value(passwordFd)));
        }
        return line;
    }
    // Relative names are resolved here against this process's directory, because an already
    // running program that opens them may have another one. Absolute names keep their place.
    for (const QString& file : positional) line.files << QDir::current().absoluteFilePath(file);
    return line;
}

}  // namespace session
