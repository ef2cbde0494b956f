/*
 * Tests the array helpers through their QString instances. TMultiSwitch picks which case's action
 * runs for a key, and TArrayUtils finds, adds, inserts, deletes, joins, resizes, visits and sorts
 * QList values in place. The checks trace edge cases by hand: a missing index, an empty list, a
 * position one past the end, and a case with no action.
 */
#include "Tesk.ArrayHelpers.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using Strings = TArrayUtils<QString>;
using StringSwitch = TMultiSwitch<QString>;

TEST(MultiSwitch, RunsTheFirstMatchingCaseElseTheDefault)
{
    QStringList Ran;
    // Mark builds an action that appends its name, so Ran records which cases ran and in what
    // order.
    auto Mark = [&Ran](const char *Name) { return [&Ran, Name] { Ran.append(QLatin1String(Name)); }; };
    const QList<StringSwitch::TCase> Cases = {
        StringSwitch::Option(QStringLiteral("a"), Mark("first")),
        StringSwitch::Option(QList<QString>{"b", "c"}, Mark("second")),
        StringSwitch::Option(QList<QString>{"x", "d"}, Mark("third")),
        StringSwitch::Option(QStringLiteral("e"), {}),
        StringSwitch::Option(QList<QString>{"d"}, Mark("fifth")),
    };
    // "d" is in both the third and the fifth case, but only the third runs, so the first match
    // wins.
    StringSwitch::Switch(QStringLiteral("d"), Cases, Mark("default"));
    EXPECT_EQ(Ran, QStringList({"third"}));

    Ran.clear();
    // Matching is case-sensitive and no default is given, so "D" runs nothing.
    StringSwitch::Switch(QStringLiteral("D"), Cases);
    StringSwitch::Switch(QStringLiteral("e"), Cases, Mark("default")); // a case without an action
    // Neither call ran anything: "e" matched, so its empty action took the place of the default.
    EXPECT_TRUE(Ran.isEmpty());
    StringSwitch::Switch(QStringLiteral("z"), Cases, Mark("default"));
    StringSwitch::Switch(QStringLiteral("a"), {}, Mark("default"));
    EXPECT_EQ(Ran, QStringList({"default", "default"}));
}

TEST(ArrayUtils, EditsArrays)
{
    QList<QString> Values;
    EXPECT_FALSE(Strings::Contains(QStringLiteral("a"), Values));
    EXPECT_EQ(Strings::GetIndex(QStringLiteral("a"), Values), -1);
    EXPECT_EQ(Strings::AddValue(QStringLiteral("a"), Values), 0);
    Strings::AddValues({"b", "c"}, Values);
    EXPECT_EQ(Strings::Count(Values), 3);

    QList<QString> Copy = Values;
    // An index of -1, as GetIndex gives for a missing value, deletes nothing.
    Strings::Delete(-1, Copy);
    EXPECT_EQ(Copy, Values);
    Strings::Delete(0, Copy);
    EXPECT_EQ(Copy, QList<QString>({"b", "c"}));
    Strings::Insert(1, QStringLiteral("x"), Copy);
    // Position 3 equals the count, so Insert appends there.
    Strings::Insert(3, QStringLiteral("z"), Copy);
    EXPECT_EQ(Copy, QList<QString>({"b", "x", "c", "z"}));
    Strings::DeleteElement(QStringLiteral("c"), Copy);
    Strings::DeleteElement(QStringLiteral("none"), Copy);
    EXPECT_EQ(Copy, QList<QString>({"b", "x", "z"}));
    EXPECT_EQ(Values, QList<QString>({"a", "b", "c"})); // the copy was its own array

    EXPECT_TRUE(Strings::Concat({}, {}).isEmpty());
    EXPECT_EQ(Strings::Concat(Values, Copy).size(), 6);
    Strings::SetLength(5, Copy);
    EXPECT_EQ(Copy.last(), QString());

    QString Joined;
    Strings::ForEach(Values, [&](const QString &V) { Joined += V; });
    Strings::ForEach(Values, [](QString &V) { V = V.toUpper(); });
    EXPECT_EQ(Joined, QStringLiteral("abc"));
    EXPECT_EQ(Values, QList<QString>({"A", "B", "C"}));
}

TEST(ArrayUtils, SortsWithTheOrderingTest)
{
    const auto Greater = [](const QString &A, const QString &B) { return A > B; };
    struct Case { QList<QString> Input, Sorted; };
    const Case Cases[] = {
        {{}, {}},
        {{"b"}, {"b"}},
        {{"b", "a", "c"}, {"a", "b", "c"}},
        {{"e", "d", "c", "b", "a"}, {"a", "b", "c", "d", "e"}},
        {{"b", "a", "b", "a", "c", "a"}, {"a", "a", "a", "b", "b", "c"}},
    };
    // C is a copy because Cases is const and Sort works in place.
    for (Case C : Cases) {
        // A test that is true when A > B gives ascending order; the last case checks repeated
        // values.
        Strings::Sort(C.Input, Greater);
        EXPECT_EQ(C.Input, C.Sorted);
    }

    QList<int> Numbers;
    for (int I = 0; I < 500; ++I)
        Numbers.append((I * 7919) % 503);
    TArrayUtils<int>::Sort(Numbers, [](int A, int B) { return A < B; }); // a less-than test sorts descending
    EXPECT_TRUE(std::is_sorted(Numbers.rbegin(), Numbers.rend()));
}
