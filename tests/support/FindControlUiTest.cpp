#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "support/FindControl.h"

namespace {

using testing_support::find;
using testing_support::MissingControl;

// Looks name up as a T in a window holding one box, "nameBox"; true when find threw.
template <class T>
bool lookupThrows(const char* name) {
    QWidget form;
    form.setObjectName(QStringLiteral("TestForm"));
    (new QLineEdit(&form))->setObjectName(QStringLiteral("nameBox"));
    try {
        find<T>(&form, name);
        return false;
    } catch (const MissingControl&) {
        return true;
    }
}

TEST(FindControl, FindsTheControlOfThatNameAndClass) {
    QWidget form;
    auto* box = new QLineEdit(&form);
    box->setObjectName(QStringLiteral("nameBox"));
    EXPECT_EQ(find<QLineEdit>(&form, "nameBox"), box);
    EXPECT_EQ(find<QWidget>(&form, "nameBox"), box);
}

// Each lookup fails the test once, with the reason, and stops it: a null pointer never reaches
// the test's next line.
TEST(FindControl, AMissingControlOrOneOfAnotherClassFailsTheTestAndStopsIt) {
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(lookupThrows<QLineEdit>("nameBx")), "no QLineEdit \"nameBx\" in TestForm");
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(lookupThrows<QLabel>("nameBox")),
                            "\"nameBox\" in TestForm is a QLineEdit, not a QLabel");
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(find<QLabel>(nullptr, "nameBox"), MissingControl),
                            "no window to look for the QLabel \"nameBox\" in");
}

}  // namespace
