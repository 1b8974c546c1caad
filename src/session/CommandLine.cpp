#include "session/CommandLine.h"

namespace session {

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--help" || a == u"-h") {
            return CommandLineAnswer{
                QStringLiteral("使い方: pellund [--help] [--version]\n"
                               "Pellund はメールアドレス帳です。引数なしで起動するとメイン画面を開きます。\n"
                               "データ（data.mdb）はプログラムと同じフォルダに保存されます。\n"
                               "\n"
                               "  -h, --help     この説明を表示して終了します\n"
                               "      --version  バージョンを表示して終了します\n"),
                0};
        }
        if (a == u"--version") return CommandLineAnswer{QStringLiteral("Pellund %1\n").arg(kVersion), 0};
    }
    return std::nullopt;
}

}  // namespace session
