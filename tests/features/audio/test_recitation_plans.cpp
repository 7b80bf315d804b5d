/*
 * Follows recitation plans from a typed ayah selection through steps, JSON text and the play queue
 * to the controller that stores them and the label that shows them. The tests of the free
 * functions use literal inputs and no fixture state, while the controller tests work on a
 * preference store in a temporary folder. For those, init() opens a new store, store() may seed
 * raw text, and mount() then builds a scope over it, so seeding has to come before mounting.
 * saved() is the list the controller publishes and stored() the text in the store, which lets a
 * test tell the two apart when a write fails.
 */
#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"
#include "features/audio/application/plans_controller.h"
#include "features/audio/domain/recitation_plan.h"
#include "features/audio/domain/recitation_plan_json.h"
#include "features/audio/presentation/plan_step_label.h"
#include "features/quran/domain/surah_lengths.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <nlohmann/json.hpp>

using namespace velu;
using namespace velu::test;
using nlohmann::json;

// QTest::addColumn and QFETCH pass values through QMetaType, so the column types are declared
// here, at global scope, where the macro has to stand.
Q_DECLARE_METATYPE(QList<velu::AyahRange>)
Q_DECLARE_METATYPE(std::optional<QList<velu::AyahRange>>)
Q_DECLARE_METATYPE(velu::PlanStep)

namespace {

using Ranges = QList<AyahRange>;

// With the defaults a step is a whole surah played once. An unset end means "to the last ayah" and
// is not equal to an end that names that ayah.
PlanStep step(int surah, int from = 1, std::optional<int> to = std::nullopt, int repeat = 1)
{
    return PlanStep{surah, from, to, repeat};
}

// The reciter is fixed at 7; a test that needs another builds the RecitationPlan itself.
RecitationPlan plan(const QString& id, QList<PlanStep> steps, const QString& name = QStringLiteral("Plan"))
{
    return RecitationPlan{id, name, 7, std::move(steps)};
}

// A few surahs of the list the label reads, the rest placeholders.
QList<Surah> surahList()
{
    QList<Surah> list;
    for (int n = 1; n <= kSurahCount; ++n)
        list.append(Surah{n,
                          QStringLiteral("سورة %1").arg(n),
                          QStringLiteral("Surah %1").arg(n),
                          {},
                          Revelation::meccan,
                          surahAyahCount(n)});
    // The list starts at surah 1, so index 17 is surah 18, the one the label rows use for names.
    list[17].nameTranslit = QStringLiteral("Al-Kahf");
    list[17].nameArabic = QStringLiteral("الكهف");
    return list;
}

}  // namespace

class RecitationPlansTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The scope gets this same store through the provider override, so a test can look at the raw
    // text behind the controller, and a second scope sees what the first one wrote.
    PreferenceStorePtr m_prefs;
    // Null until mount(); plans() and saved() dereference it.
    std::unique_ptr<Scope> m_scope;

    // Calling it again drops the controller's state, so the next read builds the list from the
    // store once more.
    void mount()
    {
        m_scope = std::make_unique<Scope>(std::vector<Override>{sharedPreferencesProvider.overrideWithValue(m_prefs)});
    }
    PlansController& plans() { return m_scope->notifier(plansProvider); }
    // The reference points into the scope's state. A test that needs the list after another
    // mount() copies it first, as controllerSavesInPlaceOrAppends() does.
    const QList<RecitationPlan>& saved() { return m_scope->read(plansProvider); }
    // Runs the write to its end, so the text is in place on return. A failing QVERIFY leaves this
    // helper but not the calling test, which goes on although it is marked as failed.
    void store(const QString& text) { QVERIFY(runTask(m_prefs->setString("recitation_plans", text))); }
    std::optional<QString> stored() { return m_prefs->getString("recitation_plans"); }

private Q_SLOTS:
    void init()
    {
        // Assigning here deletes the previous test's folder; cleanup() has already dropped the
        // scope that used the old store.
        m_dir = std::make_unique<QTemporaryDir>();
        // The file sits in a subfolder, which failedWriteFailsTheCall() can replace with a plain
        // file while the temporary folder itself stays.
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs/prefs.json"));
    }
    void cleanup() { m_scope.reset(); }

    // The total catches a wrong length anywhere in the table unless two errors cancel out. Numbers
    // just outside it, 0 and 115, give 0 instead of indexing past its ends.
    void surahLengthsAddUp()
    {
        int total = 0;
        for (int n = 1; n <= kSurahCount; ++n)
            total += surahAyahCount(n);
        QCOMPARE(total, 6236);
        QCOMPARE(surahAyahCount(2), 286);
        QCOMPARE(surahAyahCount(18), 110);
        QCOMPARE(surahAyahCount(0), 0);
        QCOMPARE(surahAyahCount(115), 0);
    }

    // parsesSelections() parses the rows with 40 as the surah's last ayah, which is why 1-40
    // passes and 41 is refused.
    void parsesSelections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Ranges>>("expected");
        // A refused text is nullopt rather than an empty list. One bad part refuses the whole
        // text: "5,,6" does not give 5 and 6.
        const auto none = std::optional<Ranges>();
        QTest::newRow("range") << "15-20" << std::optional(Ranges{{15, 20}});
        QTest::newRow("single ayahs") << "15, 20, 31" << std::optional(Ranges{{15, 15}, {20, 20}, {31, 31}});
        // Two parts join when the second starts right after the first ends, so 1-3 and 4-6 become
        // 1-6. In the next rows 4-6,1-3 keeps its typed order, and 1-5,3-7 stays two ranges that
        // share ayahs 3 to 5.
        QTest::newRow("adjacent ranges join") << "1-3,4-6" << std::optional(Ranges{{1, 6}});
        QTest::newRow("earlier range after") << "4-6,1-3" << std::optional(Ranges{{4, 6}, {1, 3}});
        QTest::newRow("overlap kept") << "1-5,3-7" << std::optional(Ranges{{1, 5}, {3, 7}});
        QTest::newRow("arabic-indic") << QString::fromUtf8("١٥-٢٠") << std::optional(Ranges{{15, 20}});
        QTest::newRow("extended, en dash") << QString::fromUtf8("۱۵–۲۰") << std::optional(Ranges{{15, 20}});
        // Digits of different scripts may mix inside one number: the two numbers here still read
        // as 15 and 20.
        QTest::newRow("em dash, mixed digits") << QString::fromUtf8("1٥—2۰") << std::optional(Ranges{{15, 20}});
        QTest::newRow("semicolon, spaces") << " 7 ; 9 " << std::optional(Ranges{{7, 7}, {9, 9}});
        QTest::newRow("arabic comma and semicolon")
            << QString::fromUtf8("1،3؛5") << std::optional(Ranges{{1, 1}, {3, 3}, {5, 5}});
        QTest::newRow("whole surah") << "1-40" << std::optional(Ranges{{1, 40}});
        QTest::newRow("empty") << "" << none;
        QTest::newRow("blank") << "   " << none;
        QTest::newRow("zero") << "0" << none;
        QTest::newRow("past the end") << "41" << none;
        QTest::newRow("backwards") << "20-15" << none;
        QTest::newRow("missing end") << "5-" << none;
        QTest::newRow("trailing comma") << "5," << none;
        QTest::newRow("two commas") << "5,,6" << none;
        QTest::newRow("two hyphens") << "1-2-3" << none;
        QTest::newRow("a word") << "five" << none;
        QTest::newRow("a sign") << "+5" << none;
        QTest::newRow("beyond int64") << "99999999999999999999" << none;
        // This is 2^32 + 1, which would turn into the valid ayah 1 if it were cut to 32 bits.
        QTest::newRow("beyond int") << "4294967297" << none;
    }
    void parsesSelections()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Ranges>, expected);
        QCOMPARE(parseAyahSelection(text, 40), expected);
    }

    // The last argument is the surah's final ayah. Range 1-4 of a surah with 4 ayahs becomes a
    // step without an end, whose stored form leaves out f and t; 2-2 keeps both.
    void selectionStepsAndTheirStoredForm()
    {
        const auto whole = selectionSteps(112, {{1, 4}}, 4);
        QCOMPARE(whole, QList<PlanStep>{step(112)});
        const QString wholeForm = QStringLiteral(R"({"s":112,"r":1})");
        // Comparing dumped text also fixes the member order. A plain nlohmann::json object sorts
        // its keys and would put r before s, so toJson() has to return a type that keeps insertion
        // order.
        QCOMPARE(QString::fromStdString(whole[0].toJson().dump()), wholeForm);
        const auto one = selectionSteps(112, {{2, 2}}, 4);
        QCOMPARE(one, QList<PlanStep>{step(112, 2, 2)});
        const QString oneForm = QStringLiteral(R"({"s":112,"f":2,"t":2,"r":1})");
        QCOMPARE(QString::fromStdString(one[0].toJson().dump()), oneForm);
    }

    // The range is 1 to 99. playQueue() makes one track per repeat, so a repeat of 0 would
    // silently drop the step from playback.
    void repeatIsClamped()
    {
        QCOMPARE(step(1).withRepeat(0).repeat, 1);
        QCOMPARE(step(1).withRepeat(-4).repeat, 1);
        QCOMPARE(step(1).withRepeat(250).repeat, 99);
        QCOMPARE(step(1).withRepeat(5).repeat, 5);
    }

    void presetsAreAsTabled()
    {
        QStringList keys;
        for (const PlanPreset& p : planPresets()) {
            keys << p.key;
            QCOMPARE(p.step.repeat, 1);
        }
        // The order counts as well as the keys, since the list is compared as a whole.
        QCOMPARE(keys, (QStringList{"ayat_al_kursi", "fatiha", "yasin", "kahf", "mulk", "waqiah", "rahman",
                                    "baqarah_end", "ikhlas", "falaq", "nas"}));
        QCOMPARE(planPreset(u"ayat_al_kursi"), step(2, 255, 255));
        QCOMPARE(planPreset(u"baqarah_end"), step(2, 285, 286));
        // A preset for a whole surah leaves the end unset, while the two cut from surah 2 name
        // both ends.
        QCOMPARE(planPreset(u"mulk"), step(67));
        QCOMPARE(planPreset(u"nope"), std::nullopt);
    }

    void queueHasEveryPassInOrder()
    {
        const auto queue = playQueue(plan("p", {step(67, 1, {}, 2), step(2, 255, 255, 3)}));
        // Two passes and three passes make five tracks. The size is checked first because the loop
        // indexes the queue up to 4.
        QCOMPARE(queue.size(), 5);
        // Pairs of step index and pass: steps count from 0, passes from 1, and a step finishes its
        // passes before the next one starts.
        const QList<QPair<int, int>> order{{0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(queue[i].step, order[i].first);
            QCOMPARE(queue[i].pass, order[i].second);
        }
        QCOMPARE(queue[3], (PlanTrack{255, 2, 1, 2, 255}));
        QVERIFY(playQueue(plan("p", {})).isEmpty());
    }

    void newIdIsMicroseconds()
    {
        using namespace std::chrono;
        const system_clock::time_point at{microseconds(1700000000123456)};
        QCOMPARE(newPlanId(at), QStringLiteral("1700000000123456"));
        const qint64 now = newPlanId().toLongLong();
        // The bound has 16 digits. The present time in milliseconds has 13, so an id in the wrong
        // unit fails here.
        QVERIFY(now > 1700000000000000);
    }

    void storedFormKeepsKeyOrder()
    {
        const RecitationPlan p{"17", QString::fromUtf8("مساء \"x\""), 9, {step(36, 1, {}, 1), step(2, 255, 255, 3)}};
        const QString text = encodePlans({p});
        // The exact text shows that Arabic letters are written as they are, quotes are escaped,
        // and the whole-surah step has no f or t while the 255 step has both.
        const char* expected =
            "[{\"id\":\"17\",\"name\":\"مساء \\\"x\\\"\",\"reciter\":9,"
            "\"steps\":[{\"s\":36,\"r\":1},{\"s\":2,\"f\":255,\"t\":255,\"r\":3}]}]";
        QCOMPARE(text, QString::fromUtf8(expected));
        const DecodedPlans back = decodePlans(text);
        // After a lossy read the controller backs up the old text before it writes, so a full
        // round trip must not set the flag.
        QVERIFY(!back.lossy);
        QCOMPARE(back.plans, QList<RecitationPlan>{p});
    }

    // Numbers lose their fraction, repeats are clamped, other members are ignored.
    void stepsReadLeniently_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<PlanStep>("expected");
        QTest::newRow("repeat 0") << R"({"s":36,"r":0})" << step(36);
        QTest::newRow("repeat 250") << R"({"s":36,"r":250})" << step(36, 1, {}, 99);
        QTest::newRow("no repeat") << R"({"s":36})" << step(36);
        QTest::newRow("fractions") << R"({"s":2.9,"f":255.7,"t":255.2,"r":3.99})" << step(2, 255, 255, 3);
        QTest::newRow("extra member") << R"({"s":1,"x":"y","r":2})" << step(1, 1, {}, 2);
        // Out-of-range ayahs are clamped to the surah, so nothing indexes past it.
        QTest::newRow("ayahs past the end") << R"({"s":112,"f":9,"t":12})" << step(112, 4, 4);
        // An end before the start is raised to the start, so 10 and 3 become the single ayah 10.
        QTest::newRow("last before first") << R"({"s":18,"f":10,"t":3})" << step(18, 10, 10);
        QTest::newRow("ayah 0") << R"({"s":18,"f":0,"t":0})" << step(18, 1, 1);
        // These values do not fit an int, and converting such a double directly is undefined
        // behaviour, so the limits must apply before the conversion. Both ayahs land on 110, the
        // last of surah 18, and the repeat on 99.
        QTest::newRow("huge numbers") << R"({"s":18,"f":1e300,"t":99999999999999999999999,"r":1e300})"
                                      << step(18, 110, 110, 99);
        QTest::newRow("huge negatives") << R"({"s":18,"f":-1e300,"r":-99999999999999999999})" << step(18);
    }
    void stepsReadLeniently()
    {
        QFETCH(QString, object);
        QFETCH(PlanStep, expected);
        QCOMPARE(PlanStep::fromJson(json::parse(object.toStdString())), std::optional(expected));
    }

    // Unlike ayahs and repeats, the surah is not clamped: 0 or 115 refuses the step, as nothing
    // tells which surah was meant. An ayah of the wrong type refuses it too, although one out of
    // range is clamped.
    void stepsThatDoNotRead_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("no surah") << R"({"r":1})";
        QTest::newRow("surah text") << R"({"s":"2"})";
        QTest::newRow("surah 0") << R"({"s":0})";
        QTest::newRow("surah 115") << R"({"s":115})";
        QTest::newRow("surah huge") << R"({"s":1e300})";
        QTest::newRow("surah negative") << R"({"s":-3})";
        QTest::newRow("first ayah text") << R"({"s":2,"f":"x"})";
        QTest::newRow("not an object") << R"([2])";
    }
    void stepsThatDoNotRead()
    {
        QFETCH(QString, object);
        QCOMPARE(PlanStep::fromJson(json::parse(object.toStdString())), std::nullopt);
    }

    // One bad plan or step loses only itself; the rest reads.
    void malformedPartsAreSkippedAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("stepsOfB");
        // %1 is a slot for a bad step between two good ones. The inserted text brings its own
        // trailing comma, so an empty slot still leaves valid JSON.
        const QString good = R"({"id":"b","name":"B","reciter":7,"steps":[{"s":1,"r":1},%1{"s":114,"r":2}]})";
        QTest::newRow("plan without name")
            << R"([{"id":"a","reciter":7,"steps":[]},)" + good.arg("") + "]" << QStringList{"b"} << 2;
        QTest::newRow("plan not an object") << "[3," + good.arg("") + "]" << QStringList{"b"} << 2;
        QTest::newRow("reciter text") << R"([{"id":"a","name":"A","reciter":"7","steps":[]},)" + good.arg("") + "]"
                                      << QStringList{"b"} << 2;
        QTest::newRow("steps not a list")
            << R"([{"id":"a","name":"A","reciter":7,"steps":{}},)" + good.arg("") + "]" << QStringList{"b"} << 2;
        QTest::newRow("step without surah") << "[" + good.arg(R"({"r":3},)") + "]" << QStringList{"b"} << 2;
        QTest::newRow("step not an object") << "[" + good.arg(R"("x",)") + "]" << QStringList{"b"} << 2;
        QTest::newRow("step surah 200") << "[" + good.arg(R"({"s":200},)") + "]" << QStringList{"b"} << 2;
    }
    void malformedPartsAreSkippedAlone()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QFETCH(int, stepsOfB);
        const DecodedPlans decoded = decodePlans(text);
        QVERIFY(decoded.lossy);
        QStringList read;
        for (const RecitationPlan& p : decoded.plans)
            read << p.id;
        // A mismatch returns from the test here, so last() below is not called on an empty list.
        QCOMPARE(read, ids);
        QCOMPARE(decoded.plans.last().steps.size(), stepsOfB);
        QCOMPARE(decoded.plans.last().steps.last(), step(114, 1, {}, 2));
    }

    // Text that is not a JSON array gives an empty list with lossy set instead of an exception. An
    // empty string counts as such text, unlike a key that was never stored.
    void unreadableTextsReadAsNoPlans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "[{\"id\":";
        QTest::newRow("an object") << R"({"id":"a"})";
        QTest::newRow("empty") << "";
    }
    void unreadableTextsReadAsNoPlans()
    {
        QFETCH(QString, text);
        const DecodedPlans decoded = decodePlans(text);
        QVERIFY(decoded.lossy);
        QVERIFY(decoded.plans.isEmpty());
    }

    void controllerSavesInPlaceOrAppends()
    {
        mount();
        QVERIFY(saved().isEmpty());
        runTask(plans().save(plan("a", {step(1)}, "A")));
        runTask(plans().save(plan("b", {step(36)}, "B")));
        // The id "a" is already in the list, so this replaces the entry at index 0 and leaves "b"
        // at index 1.
        runTask(plans().save(plan("a", {step(67, 1, {}, 3)}, "A2")));
        QCOMPARE(saved().size(), 2);
        QCOMPARE(saved()[0].name, QStringLiteral("A2"));
        QCOMPARE(saved()[1].id, QStringLiteral("b"));
        QCOMPARE(plans().find("a")->steps, QList<PlanStep>{step(67, 1, {}, 3)});
        QCOMPARE(stored(), encodePlans(saved()));
        runTask(plans().remove("a"));
        QCOMPARE(saved().size(), 1);
        QCOMPARE(stored(), encodePlans(saved()));
        // What was written reads back the same in a new scope.
        const QList<RecitationPlan> before = saved();
        mount();
        QCOMPARE(saved(), before);
        // The texts read here decoded in full, so no backup was due.
        QVERIFY(!m_prefs->containsKey("recitation_plans_backup"));
    }

    // One malformed plan must not empty the list, and the first write after
    // such a read keeps the text it replaces.
    void partlyUnreadableValueIsKeptBeforeTheNextWrite()
    {
        // Plan "x" has a number for a name and is dropped whole; "b" loses its step for surah 999
        // and keeps the one for 36.
        const QString text =
            QStringLiteral(R"([{"id":"a","name":"A","reciter":7,"steps":[{"s":1,"r":1}]},{"id":"x","name":5},)"
                           R"({"id":"b","name":"B","reciter":9,"steps":[{"s":999},{"s":36,"r":2}]}])");
        store(text);
        mount();
        QCOMPARE(saved().size(), 2);
        QCOMPARE(saved()[1].steps, QList<PlanStep>{step(36, 1, {}, 2)});
        QCOMPARE(stored(), text);  // reading alone changes nothing
        runTask(plans().save(plan("c", {step(112)})));
        // The backup is the original text, not the plans read from it, so the dropped plan "x" can
        // still be found there.
        QCOMPARE(m_prefs->getString("recitation_plans_backup"), text);
        QCOMPARE(saved().size(), 3);
        QCOMPARE(stored(), encodePlans(saved()));
        // Both are on disk.
        auto reopened = PreferenceStore::open(m_dir->filePath("prefs/prefs.json"));
        // Opening the path again takes the values from the file rather than from what m_prefs
        // holds in memory.
        QCOMPARE(reopened->getString("recitation_plans_backup"), text);
        QCOMPARE(reopened->getString("recitation_plans"), encodePlans(saved()));
    }

    // With nothing readable the list starts empty, so without the backup the first save would wipe
    // out the whole old text.
    void unparsableValueIsKeptBeforeTheNextWrite()
    {
        store("[{\"id\":\"a\",");
        mount();
        QVERIFY(saved().isEmpty());
        runTask(plans().save(plan("c", {step(112)})));
        QCOMPARE(m_prefs->getString("recitation_plans_backup"), QStringLiteral("[{\"id\":\"a\","));
        QCOMPARE(saved().size(), 1);
    }

    // A failed write leaves the new list published and fails the call; while the
    // backup cannot be written, the stored text is not replaced either.
    void failedWriteFailsTheCall()
    {
        // Unreadable text makes a backup due on the next save, and that is the write which fails
        // below, as the key in the error shows.
        store("not json");
        mount();
        QVERIFY(QDir(m_dir->filePath("prefs")).removeRecursively());
        // A folder cannot be created where a plain file has its name. This stops the write even
        // for a root user, whom file permissions would not hold back.
        QFile blocker(m_dir->filePath("prefs"));  // the store's folder is now a file
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto error = failureOf(plans().save(plan("c", {step(112)})));
        QVERIFY(errorAs<PreferenceWriteError>(error).has_value());
        QCOMPARE(errorAs<PreferenceWriteError>(error)->key(), QStringLiteral("recitation_plans_backup"));
        QCOMPARE(saved().size(), 1);
        QCOMPARE(stored(), QStringLiteral("not json"));
    }

    // The loaded column decides whether the label gets the surah list or null. Without it a step
    // falls back to the surah's number in the locale's digits, and an open end is left out; with
    // it step(18, 5) fills the end with 110. The named passages need no list.
    void labelsSteps_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PlanStep>("step");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kursi, any repeat") << "en" << step(2, 255, 255, 3) << true << "Ayat al-Kursi";
        QTest::newRow("kursi ar") << "ar" << step(2, 255, 255) << false << QString::fromUtf8("آية الكرسي");
        QTest::newRow("baqarah end ur") << "ur" << step(2, 285, 286) << true
                                        << QString::fromUtf8("سورۃ البقرہ کی آخری آیات");
        QTest::newRow("whole surah") << "en" << step(18) << true << "Al-Kahf";
        QTest::newRow("whole, not loaded") << "en" << step(18) << false << "18";
        QTest::newRow("range") << "en" << step(18, 1, 10) << true << QString::fromUtf8("Al-Kahf 1–10");
        QTest::newRow("open end") << "en" << step(18, 5) << true << QString::fromUtf8("Al-Kahf 5–110");
        QTest::newRow("open end, not loaded") << "en" << step(18, 5) << false << "18 5";
        QTest::newRow("one ayah") << "en" << step(18, 7, 7) << true << "Al-Kahf 7";
        QTest::newRow("arabic digits") << "ar" << step(18, 1, 10) << true << QString::fromUtf8("الكهف ١–١٠");
        QTest::newRow("urdu digits") << "ur" << step(18, 5) << false << QString::fromUtf8("۱۸ ۵");
    }
    void labelsSteps()
    {
        QFETCH(QString, language);
        // This local hides the helper step() for the rest of the function.
        QFETCH(PlanStep, step);
        QFETCH(bool, loaded);
        QFETCH(QString, expected);
        QWidget context;
        // The label takes its language from the widget's locale, so the application's default
        // stays untouched between rows.
        context.setLocale(QLocale(language));
        const QList<Surah> list = surahList();
        QCOMPARE(planStepLabel(&context, step, loaded ? &list : nullptr), expected);
    }
};

// QTEST_MAIN sets up the application object that the QWidget in labelsSteps() needs. The moc file
// is included because the Q_OBJECT class lives in a source file.
QTEST_MAIN(RecitationPlansTest)
#include "test_recitation_plans.moc"
