// The Test Library window on a library of a few devices: the search, a device's tests newest first,
// the trend of each tested load against the declared energy and its band, tests opened in report
// viewers byte for byte, and a library that cannot be used.
#include "libraryview/testlibrarywindow.h"

#include "base/clock.h"
#include "library/programlibrary.h"
#include "libraryview/fleetlist.h"
#include "libraryview/trendchart.h"
#include "libraryview/trenddata.h"
#include "records/recordimage.h"
#include "report/testreportviewer.h"
#include "sim/virtualclock.h"
#include "tests/support/findchild.h"
#include "tests/support/libraryanswers.h"
#include "tests/support/recordbuilder.h"
#include "tests/support/reportviewerprobe.h"
#include "tests/support/scriptedmessages.h"
#include "tests/support/silentserver.h"

#include "tests/support/tempsettings.h"
#include "verdict/profilefolder.h"
#include "verdict/verdict.h"
#include <QSysInfo>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QSpinBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString Generic = QStringLiteral("Generic impedance-compensated biphasic");

// The graphs the trend chart draws for one load, found by their names; null where not drawn.
struct LoadGraphs {
    QCPGraph* energy = nullptr; // the line
    QCPGraph* declared = nullptr;
    QCPGraph* low = nullptr;
    QCPGraph* high = nullptr;
};

QCPGraph* Named(const QCustomPlot& chart, const QString& name) {
    for (int i = 0; i < chart.graphCount(); ++i)
        if (chart.graph(i)->name() == name)
            return chart.graph(i);
    return nullptr;
}

LoadGraphs Graphs(const QCustomPlot& chart, int load) {
    const QString line = LoadName(load);
    return {Named(chart, line), Named(chart, line + QStringLiteral(" declared")),
            Named(chart, line + QStringLiteral(" lower limit")),
            Named(chart, line + QStringLiteral(" upper limit"))};
}

// A load's points, whatever their marker, by date.
std::vector<std::pair<double, double>> Points(const QCustomPlot& chart, int load) {
    std::vector<std::pair<double, double>> points;
    for (const char* mark : {" PASS", " FAIL", " Not judged"})
        if (const QCPGraph* marks = Named(chart, LoadName(load) + QString::fromLatin1(mark)))
            for (const QCPGraphData& point : *marks->data())
                points.emplace_back(point.key, point.value);
    std::sort(points.begin(), points.end());
    return points;
}

QStringList LegendNames(const QCustomPlot& chart) {
    QStringList names;
    for (int i = 0; i < chart.legend->itemCount(); ++i)
        if (auto* item = dynamic_cast<QCPPlottableLegendItem*>(chart.legend->item(i)))
            names << item->plottable()->name();
    return names;
}

QStringList TitleLines(const QCustomPlot& chart) {
    for (QCPLayoutElement* element : chart.plotLayout()->elements(true))
        if (auto* title = dynamic_cast<QCPTextElement*>(element))
            return title->text().split(QLatin1Char('\n'));
    return {};
}

struct Device {
    const char* id;
    const char* serial;
    const char* make;
    const char* model;
    const char* facility;
    const char* location;
};

const Device Acme{"DEF-0042", "SN-1001", "Acme Medical", "LifeKeeper 3", "North Clinic", "Ward 7"};
const Device Borealis{"DEF-0100", "BX-77", "Borealis", "Pulse 2", "South Hospital", "Theatre 2"};
const Device Simulated{"SIM-1", "S-1",  "CorvexZR Simulator", "Biphasic truncated exponential",
                       "Lab",   "Bench"};

// A test of `device` on the first of `month` in `year`, of the loads given (indices), each delivering
// a little less than in the record builder's test, by `drop` tenths of a joule.
QByteArray Record(const Device& device, int year, int month, std::initializer_list<int> loads, int drop = 0) {
    auto rec = MakeFullRecord();
    SetStatus(*rec, "ZR-1234",
              DateStamp{0, 30, 9, 1, static_cast<uint8_t>(month), static_cast<uint8_t>(year - 2000)});
    const char* const info[] = {device.id,    device.serial,   device.make,
                                device.model, device.facility, device.location};
    for (int slot = 0; slot < 6; ++slot)
        rec->SetDeviceInfo(static_cast<TDeviceInfoSlot>(slot), QString::fromLatin1(info[slot]));
    for (int load = 0; load < LOAD_COUNT; ++load) {
        rec->Loads[load].HasData = std::count(loads.begin(), loads.end(), load) ? 1 : 0;
        rec->Loads[load].Results.TotalEnergy =
            static_cast<uint16_t>(rec->Loads[load].Results.TotalEnergy - drop);
    }
    return EncodeTestRecord(*rec);
}

double Delivered(const QByteArray& bytes, int load) {
    return DeliveredEnergy(RecordFromBytes(bytes)->Loads[load], load);
}

class LibraryWindow : public ::testing::Test {
protected:
    ~LibraryWindow() override { CloseProgramLibrary(); }

    std::optional<TVerdictBasis> Choice(const QString& profile, double joules) {
        return ResolveVerdictChoice(LoadProfiles().profiles, {profile, joules});
    }
    void Add(const QByteArray& bytes, const std::optional<TVerdictBasis>& basis = std::nullopt) {
        QString why;
        TTestLibrary* library = ProgramLibrary(why);
        ASSERT_TRUE(library) << why.toStdString();
        ASSERT_EQ(library->Add(bytes, basis).outcome, TAddOutcome::Added);
    }
    static QStringList Column(const QAbstractItemModel& model, int column) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data().toString();
        return texts;
    }
    static QStringList Row(const QTreeWidgetItem& item) {
        QStringList texts;
        for (int column = 0; column < item.columnCount(); ++column)
            texts << item.text(column);
        return texts;
    }

    TempSettings settings;
    ScriptedMessages boxes;
    VirtualClock calendar{QDateTime(QDate(2026, 12, 9), QTime(12, 0)).toSecsSinceEpoch()};
    ScopedInstall<Clock> calendarInstalled{calendar};
};

} // namespace

TEST_F(LibraryWindow, ListsDevicesAndFindsThemByAnyOfTheirIdentity) {
    const QByteArray newest = Record(Acme, 2026, 12, {0, 1});
    TVerdictBasis
        exact; // declares what the newest test delivered: two loads of seven, incomplete, not a pass
    exact.profile.name = QStringLiteral("Exact");
    exact.setting.declared = {Delivered(newest, 0), Delivered(newest, 1)};
    Add(Record(Acme, 2025, 3, {0, 1}), Choice(Generic, 1));
    Add(newest, exact);
    Add(Record(Borealis, 2024, 6, {3}), Choice(Generic, 1));
    Add(Record(Simulated, 2023, 1, {6}));
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    auto* table = Child<QTableView>(window, "tblDevices");
    const QAbstractItemModel& devices = *table->model();
    // Most urgent first: the two overdue by their due dates, then the incomplete one.
    EXPECT_EQ(Column(devices, TFleetListModel::colDeviceId), QStringList({"SIM-1", "DEF-0100", "DEF-0042"}));
    EXPECT_EQ(Column(devices, TFleetListModel::colStatus), QStringList({"Overdue", "Overdue", "Incomplete"}));
    EXPECT_EQ(Column(devices, TFleetListModel::colNextDue),
              QStringList({"Jan 01, 2024", "Jun 01, 2025", "Dec 01, 2027"}));
    table->sortByColumn(TFleetListModel::colDeviceId, Qt::AscendingOrder);
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(Column(devices, TFleetListModel::colDeviceId), QStringList({"DEF-0042", "DEF-0100", "SIM-1"}));
    EXPECT_EQ(Column(devices, TFleetListModel::colLastTest),
              QStringList({"Dec 01, 2026", "Jun 01, 2024", "Jan 01, 2023"}));
    EXPECT_EQ(Column(devices, TFleetListModel::colVerdict), QStringList({"INCOMPLETE", "FAIL", ""}));
    EXPECT_EQ(Column(devices, TFleetListModel::colTests), QStringList({"2", "1", "1"}));

    auto* search = Child<QLineEdit>(window, "edtSearch");
    const std::pair<const char*, QStringList> searches[] = {{"def-0", {"DEF-0042", "DEF-0100"}},
                                                            {"bx-7", {"DEF-0100"}},
                                                            {"ACME", {"DEF-0042"}},
                                                            {"pulse", {"DEF-0100"}},
                                                            {"clinic", {"DEF-0042"}},
                                                            {"bench", {"SIM-1"}},
                                                            {" ward 7 ", {"DEF-0042"}},
                                                            {"JD", {}}, // the technician is not searched
                                                            {"", {"DEF-0042", "DEF-0100", "SIM-1"}}};
    for (const auto& [text, found] : searches) {
        search->setText(QString::fromLatin1(text));
        ASSERT_TRUE(LibraryAnswered());
        EXPECT_EQ(Column(devices, TFleetListModel::colDeviceId), found) << text;
        // The tests shown are always those of a device the list shows.
        auto* tests = Child<QTreeWidget>(window, "tblTests");
        EXPECT_EQ(tests->topLevelItemCount() > 0, !found.isEmpty()) << text;
        EXPECT_EQ(Child<TTrendChart>(window, "chartTrend")->graphCount() > 0, !found.isEmpty()) << text;
    }
}

TEST_F(LibraryWindow, ShowsADevicesTestsNewestFirstAndTheTrendOfEachTestedLoad) {
    const QByteArray y2024 = Record(Acme, 2024, 5, {0, 3}, 0);
    const QByteArray y2025 = Record(Acme, 2025, 5, {0, 3, 6}, 40);
    const QByteArray y2026 = Record(Acme, 2026, 5, {0, 3}, 80);
    Add(y2025, Choice(Generic, 150));
    Add(y2026, Choice(Generic, 200));
    Add(y2024);
    Add(Record(Borealis, 2026, 6, {1, 2}));
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    auto* tests = Child<QTreeWidget>(window, "tblTests");
    ASSERT_EQ(tests->topLevelItemCount(), 3);
    // Who added each test, on which computer: the last column, with the program in its tip.
    const QString adder = QStringLiteral("%1 on %2").arg(TAddedBy::Now().by, QSysInfo::machineHostName());
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem* item = tests->topLevelItem(row);
        EXPECT_EQ(item->text(item->columnCount() - 1), adder);
        EXPECT_TRUE(item->toolTip(item->columnCount() - 1).contains(QStringLiteral(CORVEX_VERSION)));
        item->setText(item->columnCount() - 1, QString());
    }
    EXPECT_EQ(Row(*tests->topLevelItem(0)),
              QStringList({"May 01, 2026 09:30:00 AM", "ZR-1234", "2", "FAIL", Generic + ", 200 J", ""}));
    EXPECT_EQ(Row(*tests->topLevelItem(1)),
              QStringList({"May 01, 2025 09:30:00 AM", "ZR-1234", "3", "FAIL", Generic + ", 150 J", ""}));
    EXPECT_EQ(Row(*tests->topLevelItem(2)),
              QStringList({"May 01, 2024 09:30:00 AM", "ZR-1234", "2", "", "", ""}));

    // The newest test's setting is offered, and the chart has a line for each load any test tested.
    EXPECT_EQ(Child<QComboBox>(window, "cboProfile")->currentText(), Generic);
    EXPECT_EQ(Child<QComboBox>(window, "cboEnergy")->currentText(), QStringLiteral("200 J"));
    auto* chart = Child<TTrendChart>(window, "chartTrend");
    EXPECT_EQ(TitleLines(*chart), QStringList({"Device ID: DEF-0042", Generic + ", 200 J"}));
    // The 2024 test was not checked, the 2025 one at another energy; the 2026 one fails.
    EXPECT_EQ(LegendNames(*chart),
              QStringList({"25 ohms", "100 ohms", "175 ohms", "FAIL", "Not judged", "At another energy"}));
    for (int load = 0; load < LOAD_COUNT; ++load) {
        const LoadGraphs graphs = Graphs(*chart, load);
        const bool tested = load == 0 || load == 3 || load == 6;
        ASSERT_EQ(graphs.energy != nullptr, tested) << load;
        if (!tested)
            continue;
        const std::vector<std::pair<double, double>> points = Points(*chart, load);
        std::vector<std::pair<double, double>> expected;
        for (const auto& [bytes, at] :
             {std::pair{y2024, "2024-05-01T09:30:00"}, std::pair{y2025, "2025-05-01T09:30:00"},
              std::pair{y2026, "2026-05-01T09:30:00"}})
            if (RecordFromBytes(bytes)->Loads[load].HasData)
                expected.emplace_back(TrendKey(QString::fromLatin1(at)), Delivered(bytes, load));
        EXPECT_EQ(points, expected) << load;
        // The line leaves out the test at 150 J (175 ohms has no line then).
        const QCPGraphDataContainer& line = *graphs.energy->data();
        ASSERT_EQ(line.size(), load == 6 ? 0 : 2) << load;
        // Generic at 200 J: 200 J declared into every load, within 15 % (30 J).
        ASSERT_TRUE(graphs.declared && graphs.low && graphs.high) << load;
        for (const auto& [graph, value] : {std::pair{graphs.declared, 200.0}, std::pair{graphs.low, 170.0},
                                           std::pair{graphs.high, 230.0}}) {
            ASSERT_EQ(graph->dataCount(), 2);
            EXPECT_EQ(graph->data()->at(0)->value, value);
            EXPECT_EQ(graph->data()->at(1)->value, value);
            EXPECT_LE(graph->data()->at(0)->key, points.front().first);
            EXPECT_GE(graph->data()->at(1)->key, points.back().first);
        }
        EXPECT_EQ(graphs.high->channelFillGraph(), graphs.low);
    }
    // Another setting moves the band; no check draws none.
    Child<QComboBox>(window, "cboEnergy")->setCurrentText(QStringLiteral("150 J"));
    EXPECT_EQ(Graphs(*chart, 0).declared->data()->at(0)->value, 150.0);
    Child<QComboBox>(window, "cboProfile")->setCurrentIndex(0);
    EXPECT_EQ(LegendNames(*chart), QStringList({"25 ohms", "100 ohms", "175 ohms", "FAIL", "Not judged"}));
    for (int load : {0, 3, 6}) {
        EXPECT_TRUE(Graphs(*chart, load).energy) << load;
        EXPECT_FALSE(Graphs(*chart, load).declared || Graphs(*chart, load).low || Graphs(*chart, load).high)
            << load;
    }
}

// One load's trend: a load no test tested says so with no legend; a test checked at another energy
// than the chart's names its own in the tool tip of its point, which the mouse finds.
TEST_F(LibraryWindow, TheTrendOfOneLoadSaysWhatNothingMatchesAndTipsItsPoints) {
    const QByteArray y2025 = Record(Acme, 2025, 5, {0, 6}, 40);
    Add(Record(Acme, 2024, 5, {0}), Choice(Generic, 200));
    Add(y2025, Choice(Generic, 150));
    Add(Record(Acme, 2026, 5, {0}), Choice(Generic, 200));
    TTestLibraryWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(LibraryAnswered());
    auto* chart = Child<TTrendChart>(window, "chartTrend");
    auto* load = Child<QComboBox>(window, "cboLoad");
    EXPECT_EQ(load->currentText(), QStringLiteral("All loads"));
    load->setCurrentText(QStringLiteral("75 ohms"));
    EXPECT_EQ(chart->graphCount(), 0);
    EXPECT_FALSE(chart->legend->visible());
    ASSERT_EQ(chart->itemCount(), 1);
    EXPECT_EQ(static_cast<QCPItemText*>(chart->item(0))->text(),
              QStringLiteral("No test of this device tested the 75 ohms load"));

    load->setCurrentText(QStringLiteral("175 ohms"));
    EXPECT_EQ(LegendNames(*chart), QStringList({"175 ohms", "FAIL", "At another energy"}));
    chart->replot();
    const QPoint at(qRound(chart->xAxis->coordToPixel(TrendKey(QStringLiteral("2025-05-01T09:30:00")))),
                    qRound(chart->yAxis->coordToPixel(Delivered(y2025, 6))));
    const QString tip = chart->TipAt(at + QPoint(3, -2));
    EXPECT_TRUE(tip.startsWith(QStringLiteral("May 01, 2025\n175 ohms: "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(Generic + QStringLiteral(", 150 J: another energy than the chart's 200 J")))
        << tip.toStdString();
    EXPECT_TRUE(chart->TipAt(at + QPoint(20, 20)).isEmpty());
    QHelpEvent help(QEvent::ToolTip, at, chart->mapToGlobal(at));
    QApplication::sendEvent(chart, &help);
    EXPECT_EQ(QToolTip::text(), tip);
}

TEST_F(LibraryWindow, ADeviceWithoutAStoredChoiceIsOfferedTheProfileOfItsMakeAndModel) {
    Add(Record(Simulated, 2026, 1, {1}));
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(Child<QComboBox>(window, "cboProfile")->currentText(),
              QStringLiteral("CorvexZR Simulator, biphasic truncated exponential"));
    EXPECT_EQ(Graphs(*Child<TTrendChart>(window, "chartTrend"), 1).declared->data()->at(0)->value, 200.0);
}

TEST_F(LibraryWindow, OpensTheChosenTestInAReportViewerByteForByte) {
    const QByteArray tests[] = {Record(Acme, 2024, 5, {0}), Record(Acme, 2025, 5, {0, 1}, 30),
                                Record(Acme, 2026, 5, {0, 1, 2}, 60)};
    for (const QByteArray& bytes : tests)
        Add(bytes, Choice(Generic, 200));
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QList<TTestReportViewer*> viewers;
    QObject::connect(&window, &TTestLibraryWindow::ViewerOpened, [&](TTestReportViewer* v) { viewers << v; });
    auto* list = Child<QTreeWidget>(window, "tblTests");
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    list->setCurrentItem(list->topLevelItem(2));
    // On the row's first column: the row may be wider than the list shows.
    const QRect row = list->visualItemRect(list->topLevelItem(2));
    const QPoint onRow(row.left() + 10, row.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow); // a double-click starts with a press
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRow);
    list->setCurrentItem(list->topLevelItem(0));
    Child<QPushButton>(window, "btnOpen")->click();
    ASSERT_TRUE(LibraryAnswered());
    ASSERT_EQ(viewers.size(), 3);
    EXPECT_EQ(ShownReportLines(*viewers[0]), ReportLinesOf(tests[1]));
    EXPECT_EQ(ShownReportLines(*viewers[1]), ReportLinesOf(tests[0]));
    EXPECT_EQ(ShownReportLines(*viewers[2]), ReportLinesOf(tests[2]));
    boxes.Answer({mrNo, mrNo, mrNo}); // should a viewer ask to save after all
    for (TTestReportViewer* viewer : viewers) {
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_TRUE(viewer->close()); // kept in the library: nothing to ask
    }
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

TEST_F(LibraryWindow, AnUnusableLibraryShowsWhyAndRefreshTriesAgain) {
    const QString location = ProgramLibraryLocation();
    WriteBytes(location, QByteArray(4096, 'x'));
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    auto* problem = Child<QLabel>(window, "lblProblem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains(QStringLiteral("cannot be used"))) << problem->text().toStdString();
    EXPECT_EQ(Child<QTableView>(window, "tblDevices")->model()->rowCount(), 0);
    EXPECT_EQ(ReadBytes(location), QByteArray(4096, 'x'));

    QFile::remove(location);
    Add(Record(Borealis, 2026, 6, {1}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_TRUE(problem->isHidden());
    EXPECT_EQ(Column(*Child<QTableView>(window, "tblDevices")->model(), TFleetListModel::colDeviceId),
              QStringList({"DEF-0100"}));
    EXPECT_TRUE(boxes.Shown().isEmpty());
}

TEST_F(LibraryWindow, RemembersWhereItStood) {
    {
        TTestLibraryWindow window; // closed before the library answers
        window.setGeometry(40, 50, 820, 610);
    }
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(window.geometry(), QRect(40, 50, 820, 610));
}

TEST_F(LibraryWindow, APasswordInTheSettingsFileIsToldOnceWhereItBelongs) {
    // A server that refuses at once: the advice does not depend on reaching it.
    settings.Ini().WriteString(QStringLiteral("Library"), QStringLiteral("DATABASE"),
                               QStringLiteral("postgresql://tech:s3cret@127.0.0.1:1/lib"));
    for (int opened = 0; opened < 2; ++opened) {
        TTestLibraryWindow window;
        ASSERT_TRUE(LibraryAnswered());
        EXPECT_FALSE(Child<QLabel>(window, "lblProblem")->isHidden());
        EXPECT_FALSE(Child<QLabel>(window, "lblProblem")->text().contains(QStringLiteral("s3cret")));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("~/.pgpass")));
    EXPECT_FALSE(boxes.Shown()[0].text.contains(QStringLiteral("s3cret")));
}

// The fleet's questions: which devices are failing or due, filtered by status and facility, counted in
// the status bar, and a device given an interval of its own falls due sooner.
TEST_F(LibraryWindow, FiltersTheFleetByStatusAndPlaceAndSetsADevicesInterval) {
    Add(Record(Acme, 2026, 6, {0, 1, 2, 3, 4, 5, 6}), Choice(Generic, 1)); // far outside: failed
    Add(Record(Borealis, 2026, 11, {0}));
    Add(Record(Simulated, 2026, 1, {6}));
    TTestLibraryWindow window;
    ASSERT_TRUE(LibraryAnswered());
    const QAbstractItemModel& devices = *Child<QTableView>(window, "tblDevices")->model();
    EXPECT_EQ(Column(devices, TFleetListModel::colDeviceId), QStringList({"DEF-0042", "SIM-1", "DEF-0100"}));
    EXPECT_EQ(Child<QLabel>(window, "lblCounts")->text(),
              QStringLiteral("3 devices (Failed: 1, Due within 30 days: 1, Not judged: 1)"));

    // Sorted by another column, the chosen device stays chosen.
    auto* table = Child<QTableView>(window, "tblDevices");
    table->selectRow(2);
    table->sortByColumn(TFleetListModel::colDeviceId, Qt::DescendingOrder);
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(table->selectionModel()->selectedRows().at(0).row(), 1); // SIM-1, DEF-0100, DEF-0042
    table->sortByColumn(TFleetListModel::colStatus, Qt::AscendingOrder);
    ASSERT_TRUE(LibraryAnswered());

    auto* status = Child<QComboBox>(window, "cboStatus");
    status->setCurrentIndex(status->findText(FleetStatusText(TFleetStatus::Due)));
    emit status->activated(status->currentIndex());
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(Column(devices, TFleetListModel::colDeviceId), QStringList({"SIM-1"}));
    status->setCurrentIndex(0);
    auto* facility = Child<QComboBox>(window, "cboFacility");
    facility->setCurrentIndex(facility->findText(QStringLiteral("South Hospital")));
    emit facility->activated(facility->currentIndex());
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(Column(devices, TFleetListModel::colDeviceId), QStringList({"DEF-0100"}));
    EXPECT_EQ(Child<QLabel>(window, "lblCounts")->text(), QStringLiteral("1 device (Not judged: 1)"));

    // Tested monthly, the unit tested on Nov 1 is overdue.
    Child<QSpinBox>(window, "spnInterval")->setValue(1);
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_EQ(Column(devices, TFleetListModel::colStatus), QStringList({"Overdue"}));
    EXPECT_EQ(Column(devices, TFleetListModel::colInterval), QStringList({"1 month"}));
    QString why;
    TFleetQuery query;
    query.today = Today();
    query.deviceId = QStringLiteral("DEF-0100");
    EXPECT_EQ(ProgramLibrary(why)->Fleet(query).at(0).ownInterval, 1);
}

// A shared library whose server does not answer: the window is there at once and its event loop runs
// while it waits, saying so in the status bar with a busy cursor over its lists; then it says why.
// Closed while it waits, it goes without waiting.
TEST_F(LibraryWindow, StaysResponsiveWhileTheServerDoesNotAnswer) {
    SilentServer server;
    ASSERT_TRUE(server.Listening());
    settings.Ini().WriteString(QStringLiteral("Library"), QStringLiteral("DATABASE"), server.Address());
    QElapsedTimer clock;
    clock.start();
    auto* window = new TTestLibraryWindow;
    window->show();
    EXPECT_LT(clock.elapsed(), 1000);
    auto* status = Child<QLabel>(*window, "lblLibrary");
    auto* devices = Child<QTableView>(*window, "tblDevices");
    auto* problem = Child<QLabel>(*window, "lblProblem");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    bool saidWaiting = false;
    const QDeadlineTimer deadline(10000);
    while (problem->isHidden() && !deadline.hasExpired()) {
        if (status->text() == QStringLiteral("Waiting for the library at 127.0.0.1...")) {
            saidWaiting = true;
            EXPECT_EQ(devices->cursor().shape(), Qt::BusyCursor);
            EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor); // only the lists are busy
        }
        QTest::qWait(10);
    }
    EXPECT_TRUE(saidWaiting);
    EXPECT_GE(clock.elapsed(), 1900); // connect_timeout=2
    EXPECT_GT(ticks, 50);             // 2 s of 20 ms ticks, less what the machine was busy with
    EXPECT_TRUE(problem->text().contains(QStringLiteral("cannot be used"))) << problem->text().toStdString();
    EXPECT_TRUE(status->text().contains(QStringLiteral("127.0.0.1"))) << status->text().toStdString();
    EXPECT_NE(devices->cursor().shape(), Qt::BusyCursor);

    const QPointer<TTestLibraryWindow> closing(window);
    QTest::keyClick(window, Qt::Key_F5);
    QTest::qWait(300);
    clock.restart();
    window->close();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(LibraryAnswered());
    EXPECT_TRUE(boxes.Shown().isEmpty());
}
