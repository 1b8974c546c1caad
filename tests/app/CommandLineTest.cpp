#include <gtest/gtest.h>

#include "session/CommandLine.h"

namespace {

TEST(CommandLine, HelpAndVersionAreAnsweredEverythingElseStartsTheWindow) {
    struct Case {
        QStringList arguments;
        const char* startsWith;  // nullptr: no answer, the window starts
    };
    const Case cases[] = {
        {{"pellund"}, nullptr},
        {{"pellund", "--help"}, "使い方: pellund"},
        {{"pellund", "-h"}, "使い方: pellund"},
        {{"pellund", "--version"}, "Pellund 1.11\n"},
        {{"pellund", "-platform", "xcb", "--version"}, "Pellund 1.11\n"},
        {{"pellund", "-platform", "offscreen"}, nullptr},
        {{"pellund", "--helpful"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const std::optional<session::CommandLineAnswer> answer = session::answerCommandLine(c.arguments);
        ASSERT_EQ(answer.has_value(), c.startsWith != nullptr);
        if (!answer) continue;
        EXPECT_TRUE(answer->text.startsWith(QString::fromUtf8(c.startsWith))) << answer->text.toStdString();
        EXPECT_TRUE(answer->text.endsWith(u'\n'));
        EXPECT_EQ(answer->status, 0);
    }
}

}  // namespace
