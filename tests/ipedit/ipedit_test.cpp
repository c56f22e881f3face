#include "ipedit/ipedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <memory>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

QString fieldTexts(const TIPEdit &ip) {
    QStringList texts;
    for (const TIPFieldEdit *field : ip.Fields)
        texts << field->text();
    return texts.join(QLatin1Char('|'));
}

// A window holding a line edit, the control and another line edit, in Tab order.
class IPEditTest : public ::testing::Test {
  protected:
    IPEditTest() {
        window->setObjectName(QStringLiteral("window"));
        window->resize(400, 120);
        before = new QLineEdit(window.get());
        before->setObjectName(QStringLiteral("before"));
        before->setGeometry(10, 10, 100, 24);
        ip = new TIPEdit(window.get());
        ip->setObjectName(QStringLiteral("IPE"));
        ip->move(10, 40);
        after = new QLineEdit(window.get());
        after->setObjectName(QStringLiteral("after"));
        after->setGeometry(10, 80, 100, 24);
    }

    // Shows the window and waits (bounded) until it is active.
    bool showWindow() {
        window->show();
        return QTest::qWaitForWindowActive(window.get(), 5000);
    }
    // Focuses field index from inside the control (so without the redirection to field 0).
    bool focusField(int index) {
        ip->Fields[0]->setFocus();
        ip->Fields[index]->setFocus();
        return QTest::qWaitFor([&] { return ip->FocusedFieldIndex() == index; }, 5000);
    }
    // Types keys into whichever widget has the focus at each step: '<' Left, '>' Right, '#' Backspace.
    static void type(const QString &keys) {
        for (const QChar c : keys) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "no widget has the focus";
            if (c == QLatin1Char('<'))
                QTest::keyClick(target, Qt::Key_Left);
            else if (c == QLatin1Char('>'))
                QTest::keyClick(target, Qt::Key_Right);
            else if (c == QLatin1Char('#'))
                QTest::keyClick(target, Qt::Key_Backspace);
            else
                QTest::keyClick(target, c.toLatin1());
        }
    }
    void record() {
        QObject::connect(ip, &TIPEdit::OnChange, ip, [this](QObject *sender) {
            senders << sender;
            events << QStringLiteral("change %1").arg(ip->IPString());
        });
        QObject::connect(ip, &TIPEdit::OnError, ip, [this](QObject *sender, int field) {
            senders << sender;
            events << QStringLiteral("error %1 %2 %3").arg(field).arg(ip->IPString()).arg(ip->Error());
        });
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *before = nullptr;
    TIPEdit *ip = nullptr;
    QLineEdit *after = nullptr;
    QStringList events;
    QList<QObject *> senders;
};

// The same for table tests: Row is one row of the table, each row gets a fresh window.
template <class Row> class IPEditTable : public IPEditTest, public ::testing::WithParamInterface<Row> {};

TEST_F(IPEditTest, Defaults) {
    EXPECT_EQ(ip->size(), QSize(180, 21));
    EXPECT_EQ(ip->font().pointSize(), 9);
    EXPECT_TRUE(ip->font().bold());
    EXPECT_EQ(ip->IPString(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(fieldTexts(*ip), QStringLiteral("0|0|0|0"));
    EXPECT_EQ(ip->BorderStyle(), TIPEdit::bsSingle);
    EXPECT_FALSE(ip->ReadOnly());
    EXPECT_TRUE(ip->TabStop());
    EXPECT_FALSE(ip->Error());
    EXPECT_EQ(ip->Color(), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(ip->Cursor().shape(), Qt::IBeamCursor);
    for (int i = 0; i < 4; ++i) {
        const TIPFieldEdit *field = ip->Fields[i];
        EXPECT_EQ(field->objectName(), QStringLiteral("Fields%1").arg(i));
        EXPECT_EQ(ip->findChild<TIPFieldEdit *>(QStringLiteral("Fields%1").arg(i)), field);
        EXPECT_EQ(field->parentWidget(), ip);
        EXPECT_EQ(field->Index(), i);
        EXPECT_FALSE(field->hasFrame());
        EXPECT_EQ(field->maxLength(), 3);
        EXPECT_TRUE(field->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
        EXPECT_EQ(field->font(), ip->font());
        EXPECT_EQ(field->palette().color(QPalette::Base), ip->Color());
        EXPECT_EQ(int(field->MinValue), 0);
        EXPECT_EQ(int(field->MaxValue), 255);
        EXPECT_EQ(int(field->OctetValue), 0);
        EXPECT_FALSE(field->ErrorFlag);
    }
}

TEST_F(IPEditTest, PropertiesReachAllFields) {
    ip->setReadOnly(true);
    ip->setTabStop(false);
    ip->setColor(QColor(10, 200, 30));
    ip->setFontColor(Qt::red);
    ip->setControlCursor(Qt::CrossCursor);
    ip->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    EXPECT_TRUE(ip->ReadOnly());
    EXPECT_FALSE(ip->TabStop());
    EXPECT_EQ(ip->Cursor().shape(), Qt::CrossCursor);
    for (const TIPFieldEdit *field : ip->Fields) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_FALSE(field->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(10, 200, 30));
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(field->cursor().shape(), Qt::CrossCursor);
        EXPECT_EQ(field->font().pointSize(), 12);
    }
    // QLineEdit puts back its own cursor when read-only changes; the control's must win.
    ip->setReadOnly(false);
    for (const TIPFieldEdit *field : ip->Fields) {
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_EQ(field->cursor().shape(), Qt::CrossCursor);
    }
}

struct WriteReadRow {
    const char *name;
    QString written;
    QString read;
};

using WriteAndRead = IPEditTable<WriteReadRow>;

TEST_P(WriteAndRead, IPString) {
    const WriteReadRow &row = GetParam();
    ASSERT_TRUE(showWindow());
    ip->setIPString(QStringLiteral("9.9.9.9"));
    ASSERT_TRUE(focusField(0));
    ip->Fields[0]->SetCaretColumn(1);
    record();

    ip->setIPString(row.written);

    EXPECT_EQ(ip->IPString(), row.read);
    EXPECT_EQ(fieldTexts(*ip), row.read.split(QLatin1Char('.')).join(QLatin1Char('|')));
    EXPECT_EQ(events, QStringList());
    EXPECT_EQ(ip->FocusedFieldIndex(), 0);
    EXPECT_FALSE(ip->Error());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WriteAndRead,
    ::testing::Values(WriteReadRow{"main window address", "192.168.123.100", "192.168.123.100"},
                      WriteReadRow{"three octets ignored", "1.2.3", "9.9.9.9"},
                      WriteReadRow{"empty ignored", "", "9.9.9.9"},
                      WriteReadRow{"octet above 255", "300.1.2.3", "255.1.2.3"},
                      WriteReadRow{"empty octet", "1..2.3", "1.255.2.3"},
                      WriteReadRow{"fifth octet dropped", "1.2.3.4.5", "1.2.3.4"},
                      WriteReadRow{"trailing letter", "1.2.3.4x", "1.2.3.255"},
                      WriteReadRow{"integer conversion rules", " 7.$10.0x20.-1", "7.16.32.255"},
                      WriteReadRow{"blank after number", "1 .2.3.4", "255.2.3.4"}),
    rowName<::testing::TestParamInfo<WriteReadRow>>);

struct ProgramTextRow {
    const char *name;
    QString text;
    QStringList expectedEvents;
    QString shown;
    QString address;
};

using ProgramText = IPEditTable<ProgramTextRow>;

TEST_P(ProgramText, IsValidated) {
    const ProgramTextRow &row = GetParam();
    record();

    ip->Fields[1]->setText(row.text);

    EXPECT_EQ(events, row.expectedEvents);
    EXPECT_EQ(ip->Fields[1]->text(), row.shown);
    EXPECT_EQ(ip->IPString(), row.address);
    EXPECT_FALSE(ip->Error());
    if (row.shown == QLatin1String("255") && row.text != row.shown) {
        EXPECT_EQ(ip->Fields[1]->CaretColumn(), 0);
    }
    for (QObject *sender : senders)
        EXPECT_EQ(sender, window.get());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProgramText,
    ::testing::Values(
        ProgramTextRow{"above range", "300", {"error 1 255 1", "change 0.255.0.0"}, "255", "0.255.0.0"},
        ProgramTextRow{"not a number", "abc", {"error 1 255 1", "change 0.255.0.0"}, "255", "0.255.0.0"},
        ProgramTextRow{"hexadecimal", "$FF", {"change 0.255.0.0"}, "$FF", "0.255.0.0"},
        ProgramTextRow{"in range", "7", {"change 0.7.0.0"}, "7", "0.7.0.0"},
        ProgramTextRow{"same number", "00", {}, "00", "0.0.0.0"},
        ProgramTextRow{"emptied keeps number", "", {}, "", "0.0.0.0"}),
    rowName<::testing::TestParamInfo<ProgramTextRow>>);

struct KeysRow {
    const char *name;
    QString start;
    int field;
    int caret; // -1 selects all, -2 empties the field
    bool readOnly;
    QString keys;
    QStringList expectedEvents;
    int focused;
    int focusedCaret;
    QString selected;
    QString texts;
    QString address;
};

using TypedKeys = IPEditTable<KeysRow>;

TEST_P(TypedKeys, EditAndMove) {
    const KeysRow &row = GetParam();
    ip->setIPString(row.start);
    ip->setReadOnly(row.readOnly);
    ASSERT_TRUE(showWindow());
    ASSERT_TRUE(focusField(row.field));
    TIPFieldEdit *target = ip->Fields[row.field];
    if (row.caret == -2)
        target->setText(QString());
    else if (row.caret == -1)
        target->selectAll();
    else
        target->SetCaretColumn(row.caret);
    record();

    ASSERT_NO_FATAL_FAILURE(type(row.keys));

    EXPECT_EQ(events, row.expectedEvents);
    EXPECT_EQ(ip->FocusedFieldIndex(), row.focused);
    EXPECT_EQ(ip->Fields[row.focused]->CaretColumn(), row.focusedCaret);
    EXPECT_EQ(ip->Fields[row.focused]->selectedText(), row.selected);
    EXPECT_EQ(fieldTexts(*ip), row.texts);
    EXPECT_EQ(ip->IPString(), row.address);
    EXPECT_FALSE(ip->Error());
    for (QObject *sender : senders)
        EXPECT_EQ(sender, window.get());
}

const QStringList none;

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeys,
    ::testing::Values(
        KeysRow{"three digits move on", "0.0.0.0", 0, -2, false, "192",
                QStringList{"change 1.0.0.0", "change 19.0.0.0", "change 192.0.0.0"}, 1, 0, "0", "192|0|0|0",
                "192.0.0.0"},
        KeysRow{"next digits replace the selection", "0.0.0.0", 0, -2, false, "192168",
                QStringList{"change 1.0.0.0", "change 19.0.0.0", "change 192.0.0.0", "change 192.1.0.0",
                            "change 192.16.0.0", "change 192.168.0.0"},
                2, 0, "0", "192|168|0|0", "192.168.0.0"},
        KeysRow{"above 255 becomes 255", "0.0.0.0", 2, -2, false, "256",
                QStringList{"change 0.0.2.0", "change 0.0.25.0", "error 2 255 1", "change 0.0.255.0"}, 2, 0,
                "", "0|0|255|0", "0.0.255.0"},
        KeysRow{"full stop moves on", "0.10.0.0", 1, 2, false, ".", none, 2, 0, "0", "0|10|0|0", "0.10.0.0"},
        KeysRow{"full stop in empty field", "0.10.0.0", 1, -2, false, ".", none, 1, 0, "", "0||0|0",
                "0.10.0.0"},
        KeysRow{"full stop over selection", "0.10.0.0", 1, -1, false, ".", none, 1, 0, "10", "0|10|0|0",
                "0.10.0.0"},
        KeysRow{"full stop in last field", "0.0.0.10", 3, 2, false, ".", none, 3, 2, "", "0|0|0|10",
                "0.0.0.10"},
        KeysRow{"backspace empties, number stays", "192.0.0.0", 0, 3, false, "###",
                QStringList{"change 19.0.0.0", "change 1.0.0.0"}, 0, 0, "", "|0|0|0", "1.0.0.0"},
        KeysRow{"backspace at column 0", "1.22.3.4", 2, 0, false, "#", none, 1, 2, "", "1|22|3|4",
                "1.22.3.4"},
        KeysRow{"backspace over selection at column 0", "1.22.3.4", 2, -1, false, "#", none, 1, 2, "",
                "1|22||4", "1.22.3.4"},
        KeysRow{"left at column 0", "1.22.3.4", 2, 0, false, "<", none, 1, 2, "", "1|22|3|4", "1.22.3.4"},
        KeysRow{"left inside a field", "1.22.33.4", 2, 1, false, "<", none, 2, 0, "", "1|22|33|4",
                "1.22.33.4"},
        KeysRow{"left in first field", "1.2.3.4", 0, 0, false, "<", none, 0, 0, "", "1|2|3|4", "1.2.3.4"},
        KeysRow{"right at end", "1.22.3.4", 1, 2, false, ">", none, 2, 0, "", "1|22|3|4", "1.22.3.4"},
        KeysRow{"right at end of last field", "1.2.3.44", 3, 2, false, ">", none, 3, 2, "", "1|2|3|44",
                "1.2.3.44"},
        KeysRow{"letters and blanks dropped", "1.2.3.4", 1, 1, false, "a x-,", none, 1, 1, "", "1|2|3|4",
                "1.2.3.4"},
        KeysRow{"fourth digit refused", "1.123.3.4", 1, 1, false, "4", none, 1, 1, "", "1|123|3|4",
                "1.123.3.4"},
        KeysRow{"read-only refuses digits, still navigates", "1.22.3.4", 2, 0, true, "9<", none, 1, 2, "",
                "1|22|3|4", "1.22.3.4"},
        KeysRow{"read-only full stop moves on", "1.22.3.4", 1, 2, true, ".", none, 2, 0, "3", "1|22|3|4",
                "1.22.3.4"}),
    rowName<::testing::TestParamInfo<KeysRow>>);

struct FocusRow {
    const char *name;
    QString from; // objectName, or "Fields<i>" reached from inside the control
    QString action;
    bool tabStop;
    QString expected;
    int enters;
    int exits;
};

using FocusRules = IPEditTable<FocusRow>;

TEST_P(FocusRules, FocusEntersAndLeaves) {
    const FocusRow &row = GetParam();
    ip->setTabStop(row.tabStop);
    ASSERT_TRUE(showWindow());
    if (row.from.startsWith(QLatin1String("Fields"))) {
        ASSERT_TRUE(focusField(row.from.mid(6).toInt()));
    } else {
        QWidget *start = window->findChild<QWidget *>(row.from);
        ASSERT_NE(start, nullptr);
        start->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }, 5000));
    }
    QSignalSpy entered(ip, &TIPEdit::OnEnter);
    QSignalSpy left(ip, &TIPEdit::OnExit);

    QWidget *focus = QApplication::focusWidget();
    if (row.action == QLatin1String("tab"))
        QTest::keyClick(focus, Qt::Key_Tab);
    else if (row.action == QLatin1String("backtab"))
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ShiftModifier);
    else if (row.action == QLatin1String("focus2"))
        ip->Fields[2]->setFocus();
    else if (row.action == QLatin1String("focusControl"))
        ip->setFocus();
    else if (row.action == QLatin1String("click2"))
        QTest::mouseClick(ip->Fields[2], Qt::LeftButton);
    else if (row.action == QLatin1String("clickSurface"))
        QTest::mouseClick(ip, Qt::LeftButton, {}, QPoint(10, 10)); // left of field 0
    else
        FAIL() << "unknown action " << row.action.toStdString();

    const auto focusName = [] {
        const QWidget *now = QApplication::focusWidget();
        return now ? now->objectName() : QStringLiteral("(no focus)");
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusName() == row.expected; }, 5000))
        << "focus is on " << focusName().toStdString() << ", not " << row.expected.toStdString();
    EXPECT_EQ(entered.count(), row.enters);
    EXPECT_EQ(left.count(), row.exits);
    if (row.enters > 0 && !entered.isEmpty()) {
        EXPECT_EQ(entered.at(0).at(0).value<QObject *>(), window.get());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FocusRules,
    ::testing::Values(
        FocusRow{"Tab into the control", "before", "tab", true, "Fields0", 1, 0},
        FocusRow{"Shift+Tab into the control", "after", "backtab", true, "Fields0", 1, 0},
        FocusRow{"program focuses field 2", "before", "focus2", true, "Fields0", 1, 0},
        FocusRow{"program focuses the control", "before", "focusControl", true, "Fields0", 1, 0},
        FocusRow{"click on field 2 from outside", "before", "click2", true, "Fields0", 1, 0},
        FocusRow{"click on the surface from outside", "before", "clickSurface", true, "Fields0", 1, 0},
        FocusRow{"click on the surface inside", "Fields2", "clickSurface", true, "Fields2", 0, 0},
        FocusRow{"click on field 2 inside", "Fields1", "click2", true, "Fields2", 0, 0},
        FocusRow{"Tab between fields", "Fields2", "tab", true, "Fields3", 0, 0},
        FocusRow{"Tab out of field 3", "Fields3", "tab", true, "after", 0, 1},
        FocusRow{"Shift+Tab between fields", "Fields2", "backtab", true, "Fields1", 0, 0},
        FocusRow{"Shift+Tab out of field 0", "Fields0", "backtab", true, "before", 0, 1},
        FocusRow{"Tab skips a control without tab stop", "before", "tab", false, "after", 0, 0}),
    rowName<::testing::TestParamInfo<FocusRow>>);

struct LayoutRow {
    const char *name;
    IPEditMetrics metrics;
    int s;
    int g;
    int x0;
    int y;
    QList<QRect> fields;
    QList<QPoint> dots;
};

class LayoutFormulas : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(LayoutFormulas, PlaceFieldsAndDots) {
    const LayoutRow &row = GetParam();

    const IPEditLayout layout = ipEditLayout(row.metrics);

    EXPECT_EQ(layout.fieldWidth, row.s);
    EXPECT_EQ(layout.gap, row.g);
    EXPECT_EQ(layout.left, row.x0);
    EXPECT_EQ(layout.top, row.y);
    EXPECT_EQ(QList<QRect>(layout.fields.begin(), layout.fields.end()), row.fields);
    EXPECT_EQ(QList<QPoint>(layout.dots.begin(), layout.dots.end()), row.dots);
}

INSTANTIATE_TEST_SUITE_P(
    Metrics, LayoutFormulas,
    ::testing::Values(LayoutRow{"default instance",
                                IPEditMetrics{180, 21, 9, 12},
                                27,
                                4,
                                28,
                                2,
                                {{28, 2, 27, 19}, {59, 2, 27, 19}, {90, 2, 27, 19}, {121, 2, 27, 19}},
                                {{55, -7}, {86, -7}, {117, -7}}},
                      LayoutRow{"main window instance",
                                IPEditMetrics{193, 30, 15, 20},
                                45,
                                6,
                                -4,
                                3,
                                {{-4, 3, 45, 28}, {47, 3, 45, 28}, {98, 3, 45, 28}, {149, 3, 45, 28}},
                                {{41, 0}, {92, 0}, {143, 0}}},
                      // (9 - 136) / 2 = -63 and (5 - 16) / 2 + 1 = -4: division truncates toward zero.
                      LayoutRow{"too small",
                                IPEditMetrics{9, 5, 10, 10},
                                30,
                                4,
                                -63,
                                -4,
                                {{-63, -4, 30, 3}, {-29, -4, 30, 3}, {5, -4, 30, 3}, {39, -4, 30, 3}},
                                {{-33, -12}, {1, -12}, {35, -12}}}),
    rowName<::testing::TestParamInfo<LayoutRow>>);

struct FontRow {
    const char *name;
    double points;
    int pixels;
    int dpi;
    int P;
    int F;
};

class FontSize : public ::testing::TestWithParam<FontRow> {};

TEST_P(FontSize, FromPointsOrPixels) {
    const FontRow &row = GetParam();
    const IPFontSize size = ipFontSize(row.points, row.pixels, row.dpi);
    EXPECT_EQ(size.points, row.P);
    EXPECT_EQ(size.pixels, row.F);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontSize,
                         ::testing::Values(FontRow{"9 pt at 96 dpi", 9.0, -1, 96, 9, 12},
                                           FontRow{"20 px at 96 dpi", -1.0, 20, 96, 15, 20},
                                           FontRow{"9 pt at 120 dpi", 9.0, -1, 120, 9, 15},
                                           FontRow{"14 px at 96 dpi rounds", -1.0, 14, 96, 11, 14}),
                         rowName<::testing::TestParamInfo<FontRow>>);

struct FollowRow {
    const char *name;
    bool mainWindowSetup;
    QList<QRect> fields;
};

using FieldsFollow = IPEditTable<FollowRow>;

TEST_P(FieldsFollow, SizeAndFont) {
    const FollowRow &row = GetParam();
    ASSERT_TRUE(showWindow());
    ASSERT_EQ(ip->logicalDpiY(), 96);
    if (row.mainWindowSetup) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(20);
        font.setBold(true);
        ip->setFont(font);
        ip->setGeometry(10, 40, 193, 30);
    }
    QList<QRect> placed;
    for (const TIPFieldEdit *field : ip->Fields)
        placed << field->geometry();
    EXPECT_EQ(placed, row.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Instances, FieldsFollow,
    ::testing::Values(FollowRow{"default instance",
                                false,
                                {{28, 2, 27, 19}, {59, 2, 27, 19}, {90, 2, 27, 19}, {121, 2, 27, 19}}},
                      FollowRow{"main window instance",
                                true,
                                {{-4, 3, 45, 28}, {47, 3, 45, 28}, {98, 3, 45, 28}, {149, 3, 45, 28}}}),
    rowName<::testing::TestParamInfo<FollowRow>>);

TEST_F(IPEditTest, PaintsBackgroundBorderAndDots) {
    const QColor background(10, 200, 30);
    ip->setColor(background);
    ip->setFontColor(Qt::red);
    ASSERT_TRUE(showWindow());
    for (TIPFieldEdit *field : ip->Fields)
        field->hide(); // leaves only what the control paints itself

    const QImage framed = ip->grab().toImage();
    EXPECT_EQ(framed.pixelColor(10, 10), background);
    EXPECT_NE(framed.pixelColor(0, 0), background);

    // Every red pixel belongs to one of the three dots, and each dot has some.
    std::array<int, 3> dotPixels{};
    const IPEditLayout layout = ip->Layout();
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            if (framed.pixelColor(x, y) != QColor(Qt::red))
                continue;
            int owner = -1;
            for (int k = 0; k < 3; ++k)
                if (QRect(layout.dots[k], QSize(layout.fieldWidth, 40)).contains(x, y))
                    owner = k;
            ASSERT_GE(owner, 0) << "red at " << x << ',' << y;
            ++dotPixels[owner];
        }
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(dotPixels[k], 0) << "dot " << k << " missing";

    ip->setBorderStyle(TIPEdit::bsNone);
    EXPECT_EQ(ip->grab().toImage().pixelColor(0, 0), background);
}

} // namespace
