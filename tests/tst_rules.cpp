// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/rules.h"
#include "platform/files/gameerror.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTest>

using namespace tarvenna;

// Feeds texts, numbers and locales straight to the functions in rules and compares what comes
// back, with no window or game form involved. Where a test has a _data twin, Qt Test runs that one
// first to fill a table, then calls the test once per row, and QFETCH picks the row's columns by
// name and type. The rows share no state, so their order does not matter. Stakes, places and
// credits go in as text, so these tests also pin how such text is read.
class RulesTest : public QObject {
    Q_OBJECT
private slots:
    void stakeTextReadsAsTheGameReadsIntegers_data();
    void stakeTextReadsAsTheGameReadsIntegers();
    void refusedStakeNamesItsTextInTheError();
    void placePaysByItsText_data();
    void placePaysByItsText();
    void aRunnerStepsTwoFourOrSixPixels();
    void elapsedTimeShowsSecondsAndThreeDigitMilliseconds_data();
    void elapsedTimeShowsSecondsAndThreeDigitMilliseconds();
    void timeSeparatorFollowsTheLocale_data();
    void timeSeparatorFollowsTheLocale();
    void creditsAreExhaustedAtZeroOrBelow_data();
    void creditsAreExhaustedAtZeroOrBelow();
};

// Rows marked false carry 0 only to fill the column; the test does not compare it.
void RulesTest::stakeTextReadsAsTheGameReadsIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("picked 50") << "50" << true << 50;
    QTest::newRow("leading spaces") << "   200" << true << 200;
    QTest::newRow("plus sign") << "+100" << true << 100;
    QTest::newRow("minus sign") << "-100" << true << -100;
    QTest::newRow("spaces then sign") << "  -7" << true << -7;
    // 1 * 16 + 15 = 31.
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x10" << true << 16;
    QTest::newRow("X hex") << "Xff" << true << 255;
    QTest::newRow("0x hex") << "0x64" << true << 100;
    QTest::newRow("0X hex") << "0XaB" << true << 171;
    // The sign stands before the prefix: -(1 * 16 + 0) = -16.
    QTest::newRow("negative hex") << "-$10" << true << -16;
    QTest::newRow("leading zeros") << "000123" << true << 123;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // 2147483648 does not fit an int, so the literal is made a long long, negated, and only then
    // narrowed to a value that fits.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("largest hex") << "$7FFFFFFF" << true << 2147483647;
    // The magnitude 80000000 hex is one past the largest int and is accepted only with the minus
    // sign; the same digits without it are refused below.
    QTest::newRow("smallest hex") << "-$80000000" << true << int(-2147483648LL);

    QTest::newRow("one past largest") << "2147483648" << false << 0;
    QTest::newRow("one past smallest") << "-2147483649" << false << 0;
    QTest::newRow("hex past largest") << "$80000000" << false << 0;
    QTest::newRow("three thousand million") << "3000000000" << false << 0;
    // Ten thousand nines overflow even 64 bits, so the parser has to notice the overflow itself
    // instead of wrapping round to some valid number.
    QTest::newRow("huge") << QString(10000, u'9') << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only spaces") << "   " << false << 0;
    // Spaces are skipped in front of the number only; one behind it makes the text invalid.
    QTest::newRow("trailing space") << "100 " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("prefix alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("two signs") << "--5" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("one letter") << "a" << false << 0; // not a digit worth 10
    QTest::newRow("digit then letter") << "9a" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("hex digits without prefix") << "1F" << false << 0;
    QTest::newRow("no stake text") << "Сделать ставку" << false << 0;
    // Unicode classes these as decimal digits, and so does QChar::isDigit(), yet only 0 to 9 of
    // ASCII count here.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٠٠") << false << 0;
    QTest::newRow("fullwidth digits") << QString::fromUtf8("１００") << false << 0;
    QTest::newRow("tab before number") << "\t5" << false << 0;
}

void RulesTest::stakeTextReadsAsTheGameReadsIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    // An empty optional means refusal. A failed QCOMPARE leaves the test, so the value is
    // dereferenced only once it is known to be there.
    const auto parsed = rules::parseInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void RulesTest::refusedStakeNamesItsTextInTheError()
{
    // Reaching QFAIL means nothing was thrown; an exception of another type is not caught here and
    // fails the test too.
    try {
        rules::stakeValue(QStringLiteral("сто"));
        QFAIL("a non-integer stake was accepted");
    } catch (const GameError &error) {
        QCOMPARE(error.message(), QStringLiteral("'сто' is not a valid integer value"));
    }
    QCOMPARE(rules::stakeValue(QStringLiteral("200")), 200);
}

// An empty place gives 0, which is kept apart from the -1 of places four to six.
void RulesTest::placePaysByItsText_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("factor");

    QTest::newRow("first") << "1" << 3;
    QTest::newRow("second") << "2" << 2;
    QTest::newRow("third") << "3" << 1;
    QTest::newRow("fourth") << "4" << -1;
    QTest::newRow("fifth") << "5" << -1;
    QTest::newRow("sixth") << "6" << -1;
    QTest::newRow("not finished") << "" << 0;
}

void RulesTest::placePaysByItsText()
{
    QFETCH(QString, place);
    QFETCH(int, factor);
    QCOMPARE(rules::payoutFactor(place), factor);
}

// Every draw is one of the three steps, and each of them comes up about a third of the time.
void RulesTest::aRunnerStepsTwoFourOrSixPixels()
{
    constexpr int Draws = 30000;
    // A fixed seed repeats the same draws on each run, so the tolerance below cannot fail by
    // chance now and then.
    QRandomGenerator generator(20261215);
    QMap<int, int> counts;
    for (int draw = 0; draw < Draws; ++draw)
        ++counts[rules::runnerStep(generator)];
    // QMap returns its keys in ascending order, so this one comparison catches both a missing step
    // and an unexpected one.
    QCOMPARE(counts.keys(), (QList<int>{2, 4, 6}));
    // The expected count is 10000 and the deviation must stay below 1000, so 9001 to 10999 passes.
    for (int count : counts)
        QVERIFY2(qAbs(count - Draws / 3) < Draws / 30, qPrintable(QString::number(count)));
}

void RulesTest::elapsedTimeShowsSecondsAndThreeDigitMilliseconds_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("shown");

    QTest::newRow("at the start") << qint64(0) << "00:000";
    QTest::newRow("3.007 s") << qint64(3007) << "03:007";
    // Two-digit milliseconds would show 12.045 s as "12:45", which reads as twelve and a half.
    QTest::newRow("12.045 s") << qint64(12045) << "12:045";
    QTest::newRow("12.450 s") << qint64(12450) << "12:450";
    QTest::newRow("59.999 s") << qint64(59999) << "59:999";
    // 61500 ms is 61 s and 500 ms; 61 % 60 leaves 1, and the full minute is not shown.
    QTest::newRow("seconds wrap after 59") << qint64(61500) << "01:500";
}

void RulesTest::elapsedTimeShowsSecondsAndThreeDigitMilliseconds()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, shown);
    QCOMPARE(rules::formatElapsed(elapsedMs, u':'), shown);
}

// The locales are named explicitly, so the result does not depend on the settings of the machine
// running the test.
void RulesTest::timeSeparatorFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");

    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QChar(u':');
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(u':');
    QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << QChar(u'.');
}

void RulesTest::timeSeparatorFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QCOMPARE(rules::timeSeparator(locale), separator);
    QCOMPARE(rules::formatElapsed(3007, rules::timeSeparator(locale)),
             QStringLiteral("03") + separator + QStringLiteral("007"));
}

void RulesTest::creditsAreExhaustedAtZeroOrBelow_data()
{
    QTest::addColumn<QString>("credits");
    QTest::addColumn<bool>("exhausted");

    QTest::newRow("start") << "1000" << false;
    QTest::newRow("one") << "1" << false;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("minus one") << "-1" << true;
    QTest::newRow("deep debt") << "-5000000000" << true;
    // QString::toInt() would fail on this and return 0, making a rich player look broke; the text
    // has to be read in a wider type.
    QTest::newRow("more than 32 bits") << "5000000000" << false;
}

void RulesTest::creditsAreExhaustedAtZeroOrBelow()
{
    QFETCH(QString, credits);
    QFETCH(bool, exhausted);
    QCOMPARE(rules::creditsExhausted(credits), exhausted);
}

// No application object is created, which is enough as long as the tests here need neither widgets
// nor an event loop.
QTEST_APPLESS_MAIN(RulesTest)
#include "tst_rules.moc"
