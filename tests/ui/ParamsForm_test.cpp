// The parameter dialog and its filter editor, driven as a user drives them: keys and mouse build
// a filter, the dialog stores it or turns it into the WHERE clause, the value checks keep it open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "SampleFilter.h"
#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "data/demo/DemoDatabase.h"
#include "data/store/DeclarationStore.h"
#include "definitions/DefinitionReader.h"
#include "definitions/ReportDefinition.h"
#include "params/DatePeriod.h"
#include "params/ParamString.h"
#include "params/ReportParameters.h"
#include "params/ValueChecks.h"
#include "params/WhereText.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"
#include "ui/params/FilterControl.h"
#include "ui/params/FilterItemModel.h"
#include "ui/params/FilterValueEditors.h"
#include "ui/params/ParamsDialogs.h"
#include "ui/params/ParamsForm.h"

using namespace orvel;

namespace {

// Types a text key by key; letters beyond ASCII go as key events carrying their text.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        // QTest::keyClick with a char covers only Latin-1, so other characters go as raw press and
        // release events with key code 0, carrying the character as text for the widget to insert.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// A dialog on the screen with the keyboard's focus, and the steps a user takes in it.
struct Driver {
    TParamsForm& form;
    FilterControl* fc;
    QTreeView* view;

    explicit Driver(TParamsForm& f)
        : form(f), fc(f.filterControl()), view(f.filterControl()->view()) {
        // The dialog is shown and activated first, since the key steps below act on widgets of the
        // active window. A failed wait is recorded but the test goes on.
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QModelIndex cell(const FilterPath& path, int column) const {
        // A FilterPath lists child indexes from the root group, and the empty path is the root row
        // itself.
        return fc->itemModel()->indexOf(path, column);
    }
    QString text(const FilterPath& path, int column) const {
        return cell(path, column).data().toString();
    }

    // F2 on the cell; the editor that opened.
    QWidget* edit(const FilterPath& path, int column) {
        // Focus and the current index are set before F2 so that the view edits this cell;
        // openEditor then reports the editor that opened, or null.
        view->setFocus();
        view->setCurrentIndex(cell(path, column));
        QTest::keyClick(view, Qt::Key_F2);
        QWidget* editor = fc->openEditor();
        EXPECT_TRUE(editor) << "no editor at column " << column;
        return editor;
    }
    // A double click on the cell; the editor that opened.
    QWidget* doubleClick(const FilterPath& path, int column) {
        const QRect r = view->visualRect(cell(path, column));
        // A single click first makes the cell current, then the double click opens its editor, the
        // way a user's pointer does.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QWidget* editor = fc->openEditor();
        EXPECT_TRUE(editor) << "no editor after a double click";
        return editor;
    }

    // Home, then Down until the entry shows; Enter closes the list editor.
    void choose(QWidget* editor, const QString& entry, const char* name) {
        auto* combo = qobject_cast<QComboBox*>(editor);
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->accessibleName(), QString::fromUtf8(name));
        // Home puts the list on its first entry, then Down steps until the wanted text is current.
        // The count bounds the loop, so a missing entry ends it and the ASSERT reports it.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != entry; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), entry);
        QTest::keyClick(combo, Qt::Key_Return);
        QApplication::processEvents();  // the view takes the value over after the key
        // After Enter the list editor must be closed, which shows the value was handed to the
        // model.
        EXPECT_FALSE(fc->openEditor());
    }
    void chooseField(const FilterPath& p, const char* caption) {
        choose(edit(p, FilterItemModel::FieldColumn), QString::fromUtf8(caption), "Поле");
    }
    void chooseOperator(const FilterPath& p, const char* op) {
        choose(edit(p, FilterItemModel::OperatorColumn), QString::fromUtf8(op), "Условие");
    }
    // Types into a line editor of the value and presses Enter.
    void typeInto(QLineEdit* line, const QString& text) {
        ASSERT_TRUE(line);
        TypeText(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
    void typeValue(const FilterPath& p, const QString& text) {
        QWidget* editor = edit(p, FilterItemModel::ValueColumn);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->accessibleName(), "Значение");
        // The value editor is a wrapper whose focus proxy is the line edit that takes the keys. A
        // wrapper without one yields null, and typeInto fails on it.
        typeInto(editor->focusProxy() ? qobject_cast<QLineEdit*>(editor->focusProxy()) : nullptr,
                 text);
        EXPECT_FALSE(fc->openEditor());
    }
    void key(int k, Qt::KeyboardModifiers m = {}) {
        // Keys meant for the tree go to the view, after focus is given back to it.
        view->setFocus();
        QTest::keyClick(view, Qt::Key(k), m);
    }
    QToolButton* button(const char* name) const {
        // Tool buttons are found by accessible name, the name a screen reader announces, and null
        // means none matched.
        for (QToolButton* b : fc->findChildren<QToolButton*>())
            if (b->accessibleName() == QString::fromUtf8(name))
                return b;
        return nullptr;
    }
};

class ParamsFormTest : public testing::Test {
protected:
    // The date format is set for each test, so dates typed and shown read day.month.year with dots
    // whatever the machine's locale.
    ProcessDateFormat dateFormat;
    RecordingMessenger messenger;
    const FieldCatalogue& catalogue = LoadFieldCatalogue();

    // The sample filter built on the model directly, in a dialog model of its own.
    std::unique_ptr<ParamDialogModel> direct(ParamDialogModel::Mode mode,
                                             const std::function<void(FilterEditorModel&)>& build,
                                             const std::vector<int>& ids = test::kSampleParamIds,
                                             int paramValue = 0) {
        // Builds the filter straight on the dialog model's editor, with no widgets, so what the
        // dialog builds by keys can be compared against it.
        auto m = std::make_unique<ParamDialogModel>(mode);
        m->open(ids, QString(), catalogue, paramValue, test::SampleTypeQuery());
        build(m->editor());
        return m;
    }
};

}  // namespace

TEST_F(ParamsFormTest, CaptionsSizeAndPlace) {
    QWidget owner;
    owner.setGeometry(100, 80, 1000, 700);
    owner.show();
    for (const auto mode : {ParamDialogModel::Mode::Run, ParamDialogModel::Mode::Store}) {
        TParamsForm form(mode, messenger, &owner);
        form.fill(test::kSampleParamIds, QString(), catalogue, 0, test::SampleTypeQuery());
        form.show();
        EXPECT_EQ(form.windowTitle(), "Параметры отчета");
        EXPECT_EQ(form.btnOK->text(),
                  mode == ParamDialogModel::Mode::Run ? "Выполнить" : "Сохранить");
        EXPECT_EQ(form.btnCancel->text(), "Отмена");
        EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed size
        // The dialog is centred over its owner, allowing up to 4 pixels for frame differences.
        EXPECT_LE(
            (form.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
        // While the dialog is open, the decimal point is a dot whatever the default locale is.
        EXPECT_EQ(QLocale().decimalPoint(), ".");
        // "Отмена" found and pressed the way a screen reader does.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        ASSERT_TRUE(window);
        QAccessibleInterface* cancel = nullptr;
        for (int i = 0; i < window->childCount() && !cancel; ++i)
            if (window->child(i)->text(QAccessible::Name) == "Отмена")
                cancel = window->child(i);
        ASSERT_TRUE(cancel && cancel->actionInterface());
        cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

TEST_F(ParamsFormTest, DecimalSeparatorRestoredAfterTheDialog) {
    const QLocale before = QLocale();
    // A locale with a comma as decimal point is made the default, so the restore after the dialog
    // can be seen.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    {
        TParamsForm form(ParamDialogModel::Mode::Run, messenger);
        // While a TParamsForm lives the decimal point is a dot, and its destructor gives back the
        // locale set before.
        EXPECT_EQ(QLocale().decimalPoint(), ".");
    }
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    // The original default locale is set again so later tests see it.
    QLocale::setDefault(before);
}

// Every editor kind and nested groups, by keys and mouse; stored through the dialog.
TEST_F(ParamsFormTest, KeysAndMouseBuildTheSampleFilter) {
    TParamsForm form(ParamDialogModel::Mode::Store, messenger);
    form.fill(test::kSampleParamIds, QString(), catalogue, 0, test::SampleTypeQuery());
    Driver d(form);
    // The sample parameter ids give seven conditions under the root group, and the root's
    // accessible text names its join and counts them.
    ASSERT_EQ(d.fc->itemModel()->rowCount(d.fc->itemModel()->rootIndex()), 7);
    EXPECT_EQ(d.cell({}, 0).data(Qt::AccessibleTextRole).toString(), "И, 7 условий");
    // A new condition starts on the blank-value operator.
    EXPECT_EQ(d.text({0}, 1), "пустое значение");

    // Text of a name field: typed in capitals, held in lower case.
    d.chooseOperator({0}, "содержит");
    d.typeValue({0}, "%РОМАШКА%");
    EXPECT_EQ(d.text({0}, 2), "%ромашка%");

    // Whole number, BETWEEN: two editors, opened by a double click.
    d.chooseOperator({1}, "в диапазоне");
    auto* range = qobject_cast<RangeValueEdit*>(d.doubleClick({1}, 2));
    ASSERT_TRUE(range);
    QTest::keyClicks(range->from()->focusProxy(), "10x");  // a letter is refused
    QTest::keyClicks(range->to()->focusProxy(), "500");
    // Enter in the second editor commits both ends; the letter was refused, so the lower end is
    // just 10.
    QTest::keyClick(range->to()->focusProxy(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.text({1}, 2), "10 и 500");

    // Calculator: the sum is worked out on Enter.
    d.chooseOperator({2}, ">");
    d.typeValue({2}, "1000*2");
    EXPECT_EQ(d.text({2}, 2), "2000");

    // Date: masked input.
    d.typeValue({3}, "05032024");
    EXPECT_EQ(d.text({3}, 2), "05.03.2024");
    // Typing a date leaves the operator at its default equal sign.
    EXPECT_EQ(d.text({3}, 1), "=");

    // Check box: Space, Enter.
    auto* check = qobject_cast<CheckValueEdit*>(d.edit({4}, 2));
    ASSERT_TRUE(check);
    // Space checks the unchecked box and Enter commits it, shown as True.
    QTest::keyClick(check->checkBox(), Qt::Key_Space);
    QTest::keyClick(check->checkBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.text({4}, 2), "True");

    // Declaration type: chosen from the spare query's list; Alt+C empties the editor.
    auto* types = qobject_cast<ListValueEdit*>(d.edit({5}, 2));
    ASSERT_TRUE(types);
    ASSERT_EQ(types->comboBox()->count(), 2);
    QTest::keyClick(types->comboBox(), Qt::Key_Down);  // chosen: taken over at once
    EXPECT_EQ(d.text({5}, 2), "ИМ 40  ");
    // Opening the editor again shows the stored choice as the current entry.
    types = qobject_cast<ListValueEdit*>(d.edit({5}, 2));
    ASSERT_TRUE(types);
    EXPECT_EQ(types->comboBox()->currentIndex(), 0);
    QTest::keyClick(types->comboBox(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(types->comboBox()->currentIndex(), -1);
    QTest::keyClick(types->comboBox(), Qt::Key_Escape);  // the change is dropped
    QApplication::processEvents();
    // Escape leaves the earlier value in the cell, so the cleared choice never reached the model.
    EXPECT_EQ(d.text({5}, 2), "ИМ 40  ");

    // IN: a list editor.
    d.chooseOperator({6}, "в списке");
    // IN values are separated by semicolons and shown as typed.
    d.typeValue({6}, "10005; 10210");
    EXPECT_EQ(d.text({6}, 2), "10005; 10210");

    // A condition added by Insert and removed by Delete.
    d.view->setCurrentIndex(d.cell({6}, 0));
    // Insert adds a condition, here as row 7, and makes it current.
    d.key(Qt::Key_Insert);
    EXPECT_EQ(d.fc->currentPath(), FilterPath({7}));
    EXPECT_EQ(d.text({7}, 0), "код таможни");  // the current condition's field
    // Delete removes the current row, so the count is back to seven.
    d.key(Qt::Key_Delete);
    EXPECT_EQ(d.fc->itemModel()->rowCount(d.fc->itemModel()->rootIndex()), 7);

    // A group by the mouse on the root row, turned into OR by Ctrl+2.
    d.view->setCurrentIndex(d.cell({}, 0));
    QToolButton* addGroup = d.button("Добавить группу");
    ASSERT_TRUE(addGroup);
    QTest::mouseClick(addGroup, Qt::LeftButton);
    EXPECT_EQ(d.fc->currentPath(), FilterPath({7}));
    d.chooseField({7, 0}, "дата декларации");
    d.chooseOperator({7, 0}, "В прошлом месяце");
    EXPECT_FALSE(d.cell({7, 0}, 2).flags() & Qt::ItemIsEditable);  // a period takes no value
    // Ctrl+2 makes group {7} an OR group, and the group row's first column shows the join word.
    d.key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(d.text({7}, 0), "ИЛИ");

    // A group inside it by Ctrl+Insert, made NOT AND by its join editor.
    d.view->setCurrentIndex(d.cell({7}, 0));
    // Ctrl+Insert adds a group inside the current group, after its one condition, so it lands at
    // {7, 1}.
    d.key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(d.fc->currentPath(), FilterPath({7, 1}));
    // A group's join is edited in column 0 with a list, here set to a negated AND.
    d.choose(d.edit({7, 1}, 0), "НЕ И", "Объединение");
    d.chooseField({7, 1, 0}, "справочный номер");
    d.chooseOperator({7, 1, 0}, "непустое значение");
    // A group's accessible text names its join and counts conditions and subgroups separately,
    // using the singular for one.
    EXPECT_EQ(d.cell({7}, 0).data(Qt::AccessibleTextRole).toString(), "ИЛИ, 1 условие, 1 группа");
    EXPECT_EQ(d.cell({7, 1, 0}, 0).data(Qt::AccessibleTextRole).toString(),
              "справочный номер непустое значение");

    // Colours: field blue, operator green, value black.
    EXPECT_EQ(d.cell({0}, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("#0066CC"));
    EXPECT_EQ(d.cell({0}, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("#008000"));
    EXPECT_EQ(d.cell({0}, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));

    // OK in Store mode saves the tree as a parameter string, which must equal the sample's text
    // exactly.
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_TRUE(messenger.messages().empty()) << messenger.texts().join("|").toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.model().storedParamString(), test::kSampleParamString);

    // The same WHERE text as the filter built directly.
    auto m = direct(ParamDialogModel::Mode::Run, test::BuildSampleFilter);
    ASSERT_TRUE(m->confirm(messenger));
    EXPECT_EQ(BuildWhereText(form.model().editor()), BuildWhereText(m->editor()));
}

// The stored parameter strings of the sample library show the tree they hold.
TEST_F(ParamsFormTest, SampleLibraryStringsLoad) {
    const QDir reports(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
    const QStringList files = reports.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    int loaded = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString text = ReadDefinitionFile(reports.filePath(name));
        // Every sample file must list its parameter fields, and its stored string is read for the
        // master view.
        const std::optional<std::vector<int>> ids = ReadParamFields(text);
        ASSERT_TRUE(ids);
        const QString stored = ReadParamString(text, kMasterView);

        ParamDialogModel model(ParamDialogModel::Mode::Store);
        model.open(*ids, QString(), catalogue, 0, test::SampleTypeQuery());
        // Not every stored string has to load into the model: loaded counts those that do, and at
        // least one must.
        const bool loads = LoadParamString(model.editor(), stored);
        loaded += loads ? 1 : 0;

        TParamsForm form(ParamDialogModel::Mode::Store, messenger);
        // The dialog is filled from the same ids and string, then its rows are walked against the
        // model's tree.
        form.fill(*ids, stored, catalogue, 0, test::SampleTypeQuery());
        FilterItemModel* items = form.filterControl()->itemModel();
        // Every row reads as the directly loaded tree says.
        std::function<void(const FilterGroup&, const QModelIndex&)> same =
            [&](const FilterGroup& g, const QModelIndex& at) {
                // Group rows must read as GroupSentence and condition rows as ConditionSentence in
                // the editor's date format, recursing into subgroups.
                EXPECT_EQ(at.data(Qt::AccessibleTextRole).toString(), GroupSentence(g));
                ASSERT_EQ(items->rowCount(at), static_cast<int>(g.children.size()));
                for (int i = 0; i < items->rowCount(at); ++i) {
                    const FilterNode& n = g.children[size_t(i)];
                    const QModelIndex child = items->index(i, 0, at);
                    if (n.isGroup)
                        same(n.group, child);
                    else
                        EXPECT_EQ(child.data(Qt::AccessibleTextRole).toString(),
                                  ConditionSentence(n.condition, model.editor().dateFormat));
                }
            };
        same(model.editor().root, items->rootIndex());
        // When the string loaded, saving the dialog's tree gives it back, apart from surrounding
        // whitespace.
        if (loads)
            EXPECT_EQ(SaveParamString(form.model().editor()).trimmed(), stored);
    }
    EXPECT_GT(loaded, 0);
}

TEST_F(ParamsFormTest, ValueChecksKeepTheDialogOpenOnTheCondition) {
    TParamsForm form(ParamDialogModel::Mode::Run, messenger);
    form.fill({390, 399}, QString(), catalogue, 0, test::SampleTypeQuery());
    Driver d(form);

    // A value of spaces only counts as empty.
    d.typeValue({0}, "   ");
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    // OK with a bad value shows one error and keeps the dialog open. It also makes the failing
    // condition current and opens its value editor.
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].caption, "Ошибка");
    EXPECT_EQ(messenger.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(messenger.messages()[0].text,
              "\"код таможни\": не может содержать пустых значений !");
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(d.fc->currentPath(), FilterPath({0}));
    EXPECT_TRUE(d.fc->openEditor());  // the value's editor is open on it
    // Escape closes that editor so the next typeValue can open it again with F2.
    QTest::keyClick(d.fc->openEditor()->focusProxy(), Qt::Key_Escape);

    // The first message is dropped so the next size check starts from zero.
    messenger.clear();
    d.typeValue({0}, "10005");
    d.chooseOperator({1}, "содержит");
    // A contains-style value without % fails its format check. The message explains the %
    // patterns, and the second condition becomes current.
    d.typeValue({1}, "ромашка");
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].text,
              "\"получатель\": неверный формат условия \"(не)содержит\" !\r\n\r\n"
              "Используйте в значении символ \"%\" :\r\n"
              "товар%    - строка начинается с выражения\r\n"
              "%товар    - строка заканчивается выражением\r\n"
              "%товар% - поиск выражения внутри строки\r\n");
    EXPECT_EQ(d.fc->currentPath(), FilterPath({1}));
    EXPECT_TRUE(form.isVisible());
}

// The widget adds no path of its own to SQL: its WHERE clause is BuildWhereText of its tree.
TEST_F(ParamsFormTest, WhereTextsEqualTheModels) {
    // Today is set to a known day for the period operators, so the WHERE text of the ThisYear case
    // does not depend on when the test runs.
    ScopedFilterToday today(QDate(2025, 6, 30));
    using Build = std::function<void(FilterEditorModel&)>;
    // cond returns a root condition by index, for changing the sample tree in place.
    const auto cond = [](FilterEditorModel& e, int i) -> FilterCondition& {
        return e.root.children[size_t(i)].condition;
    };
    // Each build changes joins, operators and values on the tree the sample ids give. Together
    // they cover OR, NOT OR, a negated range, an IN list, a period, a quote inside a text and a
    // real number.
    const std::vector<std::pair<const char*, Build>> table = {
        {"sample", test::BuildSampleFilter},
        {"or of not blank and a false flag",
         [&](FilterEditorModel& e) {
             e.root.join = FilterJoin::Or;
             ApplyOperatorChoice(cond(e, 0), op_choice::IsNotBlank);
             SetConditionValue(cond(e, 4), FilterValue::boolean(false));
         }},
        {"not or of a date range and a type list",
         [&](FilterEditorModel& e) {
             e.root.join = FilterJoin::NotOr;
             ApplyOperatorChoice(cond(e, 3), filter_op::NotBetween);
             SetConditionValue(cond(e, 3),
                               FilterValue::list({FilterValue::date(QDate(2024, 1, 1)),
                                                  FilterValue::date(QDate(2024, 12, 31))}));
             ApplyOperatorChoice(cond(e, 5), filter_op::InList);
             SetConditionValue(
                 cond(e, 5), FilterValue::list({FilterValue::integer(1), FilterValue::integer(2)}));
         }},
        {"periods and a quote",
         [&](FilterEditorModel& e) {
             ApplyOperatorChoice(cond(e, 3), filter_op::ThisYear);
             ApplyOperatorChoice(cond(e, 6), filter_op::NotLike);
             SetConditionValue(cond(e, 6), FilterValue::text("%O'NEIL%"));
             ApplyOperatorChoice(cond(e, 2), filter_op::LessEqual);
             SetConditionValue(cond(e, 2), FilterValue::real(12.5));
         }},
    };
    for (const auto& [name, build] : table) {
        SCOPED_TRACE(name);
        // The model-only path gives the expected text. The same tree is then saved as a parameter
        // string, loaded into a dialog and accepted there.
        auto m = direct(ParamDialogModel::Mode::Run, build);
        ASSERT_TRUE(m->confirm(messenger));
        const QString expected = BuildWhereText(m->editor());
        ASSERT_FALSE(expected.isEmpty());

        TParamsForm form(ParamDialogModel::Mode::Run, messenger);
        form.fill(test::kSampleParamIds, SaveParamString(m->editor()), catalogue, 0,
                  test::SampleTypeQuery());
        form.show();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        ASSERT_EQ(form.result(), QDialog::Accepted);
        QString where;
        ASSERT_TRUE(form.model().whereClause(messenger, where));
        // The dialog's clause is the model's WHERE text with the keyword in front.
        EXPECT_EQ(where, "WHERE " + expected);
    }
    EXPECT_TRUE(messenger.messages().empty()) << messenger.texts().join("|").toStdString();
}

namespace {
// The parameters group of a designer's field list, as far as the dialog asks.
struct Parameters : ParameterFieldList {
    int count = 0;
    std::optional<int> activeGroupTag() const override { return kParameterGroupTag; }
    bool hasParameterGroup() const override { return true; }
    int parameterCount() const override { return count; }
    std::optional<int> selectedItemId() const override { return std::nullopt; }
    QString selectedItemCaption() const override { return {}; }
    bool parameterGroupHolds(int) const override { return false; }
    void appendParameter(int) override {}
    void removeSelectedLink() override {}
};

// Presses a button of the modal dialog once it shows.
void PressWhenShown(const char* button) {
    // The zero-delay timer fires inside the modal loop that the next call starts, so the dialog is
    // the active modal widget when the button is clicked.
    QTimer::singleShot(0, [button] {
        auto* form = qobject_cast<TParamsForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        QTest::mouseClick(QString(button) == "ok" ? form->btnOK : form->btnCancel, Qt::LeftButton);
    });
}
}  // namespace

TEST_F(ParamsFormTest, AskReportWhereAndEditParamValues) {
    ParamsDialogSetup setup;
    setup.messenger = &messenger;
    setup.catalogue = &catalogue;
    // With paramValue 1 the dialog may run with an untouched tree; with 0 an OK without entered
    // values is refused.
    setup.paramValue = 1;
    setup.query = test::SampleTypeQuery();

    QString where = "old";
    PressWhenShown("ok");
    // The untouched tree of two conditions becomes this clause, which replaces where's old text.
    EXPECT_TRUE(AskReportWhere(setup, {390, 359}, QString(), where));
    EXPECT_EQ(where, "WHERE (f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)");

    PressWhenShown("cancel");
    DialogParameterSource source(setup);
    // Cancel through DialogParameterSource reports Cancelled, empties where and shows no message.
    EXPECT_EQ(source.RunParameterDialog({390, 359}, QString(), where),
              RunParameterSource::Result::Cancelled);
    EXPECT_TRUE(where.isEmpty());
    EXPECT_TRUE(messenger.messages().empty());

    setup.paramValue = 0;  // nothing entered: refused
    PressWhenShown("ok");
    EXPECT_FALSE(AskReportWhere(setup, {390, 359}, QString(), where));
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(
        messenger.messages()[0].text,
        "Не рекомендуется выполнять это отчет без параметров.\r\nПроверьте параметры отчета.");

    // Store mode: no parameters, no dialog; otherwise the stored string is replaced on "Сохранить".
    messenger.clear();
    Parameters list;
    QString stored = "keep";
    // With no parameters, EditParamValues shows a message instead of a dialog and leaves stored
    // unchanged.
    EXPECT_FALSE(EditParamValues(setup, list, {}, stored));
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].text, "Не определены параметры отчета !");
    EXPECT_EQ(stored, "keep");
    // Seven parameters let the dialog open, and accepting it replaces stored with the saved tree.
    list.count = 7;
    PressWhenShown("ok");
    stored.clear();
    // The sample string, made through the model path, is handed in as stored and must come back
    // equal after load, OK and save.
    auto m = direct(ParamDialogModel::Mode::Store, test::BuildSampleFilter);
    const QString sample = m->storedParamString();
    stored = sample;
    EXPECT_TRUE(EditParamValues(setup, list, test::kSampleParamIds, stored));
    EXPECT_EQ(stored, test::kSampleParamString);  // loaded, confirmed, stored unchanged
}

namespace {
class MatchCountTest : public ParamsFormTest {
protected:
    // The demo database is written once for the whole suite and shared by its tests; a failed
    // write stops SetUpTestSuite.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        const DemoResult r = WriteDemoDatabase({folder_->path(), 400, 5});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    static void TearDownTestSuite() { delete folder_; }
    static MatchCounter::StoreOpener opener() {
        // The path is captured by value, so each call of the opener opens a new store on the same
        // folder without reading folder_ again.
        const QString path = folder_->path();
        return [path] { return OpenDeclarationStore(path); };
    }
    static QTemporaryDir* folder_;
};
QTemporaryDir* MatchCountTest::folder_ = nullptr;
}  // namespace

TEST_F(MatchCountTest, EqualsADirectCount) {
    // The declarations by hand.
    std::unique_ptr<DeclarationStore> store = OpenDeclarationStore(folder_->path());
    const QueryOutcome decl = store->readRows("decl", {}, {});
    ASSERT_TRUE(decl.ok());
    const int numdecl = decl.rows.columnIndex("numdecl");
    std::vector<qint64> numbers;
    for (int r = 0; r < decl.rows.rowCount(); ++r)
        numbers.push_back(decl.rows.integer(r, numdecl));
    std::sort(numbers.begin(), numbers.end());
    // The bounds are the values at one quarter and three quarters of the sorted numbers; for
    // example, with 400 rows these are indexes 100 and 300.
    const qint64 low = numbers[numbers.size() / 4], high = numbers[numbers.size() * 3 / 4];
    // The count includes both bounds, as BETWEEN does.
    const qint64 expected = std::count_if(numbers.begin(), numbers.end(),
                                          [&](qint64 n) { return n >= low && n <= high; });

    TParamsForm form(ParamDialogModel::Mode::Run, messenger);
    form.fill({358, 359}, QString(), catalogue, 0, test::SampleTypeQuery());
    // setMatchCounting gives the dialog a way to open the store and the query base, and from then
    // on each change of the tree starts a count.
    form.setMatchCounting(opener(), "SELECT decl.numdecl, decl.datedecl\r\nFROM decl\r\n");
    QLabel* line = form.countLabel();
    EXPECT_EQ(line->text(), "Условие отчета не задано");

    FilterItemModel* items = form.filterControl()->itemModel();
    QSignalSpy counted(form.counter(), &MatchCounter::counted);
    const QModelIndex number = items->indexOf({0}, 0);
    items->setData(number, filter_op::Between, FilterItemModel::ChoiceRole);
    EXPECT_EQ(line->text(), "Условие отчета не задано");  // a range without values says nothing
    items->setData(
        number,
        QVariant::fromValue(FilterValue::list({FilterValue::integer(low), FilterValue::text("")})),
        FilterItemModel::ValueRole);
    // A range with an empty end shows the value check's message instead of a count.
    EXPECT_EQ(line->text(), "\"справочный номер\": не может содержать пустых значений !");
    // Three quick changes: only the last is counted.
    items->setData(number,
                   QVariant::fromValue(
                       FilterValue::list({FilterValue::integer(low), FilterValue::integer(low)})),
                   FilterItemModel::ValueRole);
    // A valid tree first shows the ellipsis while its count is pending.
    EXPECT_EQ(line->text(), "…");
    items->setData(number,
                   QVariant::fromValue(
                       FilterValue::list({FilterValue::integer(low), FilterValue::integer(high)})),
                   FilterItemModel::ValueRole);
    // The wait returns on the first counted signal. The extra 400 ms let any further count arrive,
    // so a size of one shows the earlier change was dropped for the last.
    ASSERT_TRUE(counted.wait(5000));
    QTest::qWait(400);
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted[0][0].toLongLong(), expected);
    // The label shows the number found.
    EXPECT_EQ(line->text(), QStringLiteral("Найдено деклараций: %1").arg(expected));

    // The same through the store's own count(*).
    const QueryOutcome direct =
        store->query(QStringLiteral("SELECT count(*) FROM decl WHERE numdecl BETWEEN %1 AND %2")
                         .arg(low)
                         .arg(high));
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(direct.rows.integer(0, 0), expected);
}

TEST_F(MatchCountTest, EngineMessageWhenTheConditionDoesNotRun) {
    TParamsForm form(ParamDialogModel::Mode::Run, messenger);
    // The tree is not changed afterwards, so the count starts from fill and setMatchCounting
    // alone.
    form.fill({358}, QString(), catalogue, 1, test::SampleTypeQuery());
    // A level-1 text naming a table the database lacks: the store's message is shown.
    form.setMatchCounting(opener(), "SELECT x.numdecl\r\nFROM nosuchtable x\r\n");
    QSignalSpy failed(form.counter(), &MatchCounter::failed);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(form.countLabel()->text().isEmpty());
    // The label shows the store's error text exactly as the failed signal carries it.
    EXPECT_EQ(form.countLabel()->text(), failed[0][0].toString());
}

// A picture of the dialog with the sample filter, for the developer's eyes (ORVEL_SHOT_DIR).
TEST_F(MatchCountTest, PictureOfTheFilledDialog) {
    const QString folder = qEnvironmentVariable("ORVEL_SHOT_DIR");
    // Without the variable the test is skipped, since it only saves pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVEL_SHOT_DIR not set";
    auto m = direct(ParamDialogModel::Mode::Store, test::BuildSampleFilter);
    TParamsForm form(ParamDialogModel::Mode::Run, messenger);
    form.fill(test::kSampleParamIds, m->storedParamString(), catalogue, 0, test::SampleTypeQuery());
    form.setMatchCounting(opener(), "SELECT decl.numdecl\r\nFROM decl\r\n");
    Driver d(form);
    QSignalSpy counted(form.counter(), &MatchCounter::counted);
    counted.wait(5000);
    d.view->setCurrentIndex(d.cell({1}, 2));
    EXPECT_TRUE(form.grab().save(folder + "/params-dialog.png"));
    // Opening an editor before each grab puts the range editor, and then the operator list, into
    // the pictures.
    d.edit({1}, 2);
    EXPECT_TRUE(form.grab().save(folder + "/params-dialog-range.png"));
    // Escape closes the range editor before the operator cell is edited.
    QTest::keyClick(d.fc->openEditor()->focusProxy(), Qt::Key_Escape);
    d.edit({3}, 1);
    EXPECT_TRUE(form.grab().save(folder + "/params-dialog-operators.png"));
}

// Each editor kind on its own: what it offers and what it makes of a typed text.
TEST_F(ParamsFormTest, EditorsByKind) {
    // Today is set so that an invalid date on Enter becomes this known day.
    ScopedFilterToday today(QDate(2025, 6, 30));
    ParamDialogModel model(ParamDialogModel::Mode::Run);
    model.open(test::kSampleParamIds, QString(), catalogue, 0, test::SampleTypeQuery());
    // field(i) is the entry of the i-th sample parameter, and the editors are made from it
    // directly, outside the filter view.
    const auto field = [&](int i) -> const TFilterItem& { return *model.fields().item(i); };
    const QString fmt = model.editor().dateFormat;
    QWidget host;
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // Text of a name field: lower case as typed.
    auto* text =
        qobject_cast<TextValueEdit*>(CreateValueEditor(field(0), ValueShape::Single, fmt, &host));
    ASSERT_TRUE(text);
    TypeText(text->lineEdit(), "ООО Ромашка");
    // Input turns to lower case as it is typed, before any Enter.
    EXPECT_EQ(text->lineEdit()->text(), "ооо ромашка");
    EXPECT_EQ(text->lineEdit()->maxLength(), 100);

    // Whole number: digits only.
    auto* number =
        qobject_cast<NumberValueEdit*>(CreateValueEditor(field(1), ValueShape::Single, fmt, &host));
    ASSERT_TRUE(number);
    QTest::keyClicks(number->lineEdit(), "12-3.4");
    // Minus and dot are refused, leaving the digits 1234.
    EXPECT_EQ(number->lineEdit()->text(), "1234");
    EXPECT_EQ(*number->value(), FilterValue::integer(1234));

    // Calculator: Enter works the sum out, shown with thousands apart.
    auto* calc =
        qobject_cast<NumberValueEdit*>(CreateValueEditor(field(2), ValueShape::Single, fmt, &host));
    ASSERT_TRUE(calc);
    // The calculator takes a comma as the decimal separator: 1500,5 times 2 is 3001.
    QTest::keyClicks(calc->lineEdit(), "1500,5*2");
    QTest::keyClick(calc->lineEdit(), Qt::Key_Return);
    // The result is shown with a no-break space between the thousands.
    EXPECT_EQ(calc->lineEdit()->text(), QStringLiteral("3\u00A0001"));
    EXPECT_EQ(*calc->value(), FilterValue::real(3001));

    // Date: masked; a bad date is today on Enter; the calendar sets the text.
    auto* date =
        qobject_cast<DateValueEdit*>(CreateValueEditor(field(3), ValueShape::Single, fmt, &host));
    ASSERT_TRUE(date);
    date->show();
    EXPECT_EQ(date->lineEdit()->inputMask(), "99.99.9999;_");
    // The eight digits fill the mask with a day its month does not have, and Enter replaces the
    // invalid date with the set today.
    QTest::keyClicks(date->lineEdit(), "31022024");
    QTest::keyClick(date->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(date->lineEdit()->text(), "30.06.2025");
    date->lineEdit()->setFocus();
    // Alt+Down opens the calendar on the current date, and a click in it writes that day into the
    // line and the value.
    QTest::keyClick(date->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = date->findChild<QCalendarWidget*>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 6, 30));
    emit calendar->clicked(QDate(2024, 12, 31));
    EXPECT_EQ(date->lineEdit()->text(), "31.12.2024");
    EXPECT_EQ(*date->value(), FilterValue::date(QDate(2024, 12, 31)));

    // Check box: an empty value shows unchecked.
    auto* check =
        qobject_cast<CheckValueEdit*>(CreateValueEditor(field(4), ValueShape::Single, fmt, &host));
    ASSERT_TRUE(check);
    // An empty value shows unchecked, and reading it back gives false rather than empty.
    check->setValue(FilterValue());
    EXPECT_FALSE(check->checkBox()->isChecked());
    EXPECT_EQ(*check->value(), FilterValue::boolean(false));

    // Declaration types: the spare query's entries; Alt+C empties.
    auto* types =
        qobject_cast<ListValueEdit*>(CreateValueEditor(field(5), ValueShape::Single, fmt, &host));
    ASSERT_TRUE(types);
    types->show();
    ASSERT_EQ(types->comboBox()->count(), 2);
    EXPECT_EQ(types->comboBox()->itemText(1), "ЭК 10  ");
    // setValue picks the entry by its numeric code, here the second entry.
    types->setValue(FilterValue::integer(2));
    EXPECT_EQ(types->comboBox()->currentIndex(), 1);
    EXPECT_EQ(*types->value(), FilterValue::integer(2));
    types->activateWindow();
    types->comboBox()->setFocus();
    QTest::keyClick(types->comboBox(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(types->comboBox()->currentIndex(), -1);
    EXPECT_TRUE(types->value()->isEmpty());

    // BETWEEN: two editors; IN: a list, an empty element kept for the checks to name.
    auto* range =
        qobject_cast<RangeValueEdit*>(CreateValueEditor(field(3), ValueShape::Range, fmt, &host));
    ASSERT_TRUE(range);
    // A range over a date field is made of two date editors, and the second is named for the upper
    // end.
    EXPECT_TRUE(qobject_cast<DateValueEdit*>(range->from()));
    EXPECT_EQ(range->to()->accessibleName(), "Значение: до");
    auto* list =
        qobject_cast<ValueListEdit*>(CreateValueEditor(field(6), ValueShape::List, fmt, &host));
    ASSERT_TRUE(list);
    QTest::keyClicks(list->lineEdit(), "10005; ;10210");
    // Elements are split on semicolons and each is kept as typed text; the middle one is the
    // single space.
    EXPECT_EQ(*list->value(), FilterValue::list({FilterValue::text("10005"), FilterValue::text(" "),
                                                 FilterValue::text("10210")}));
    auto* typeList =
        qobject_cast<ValueListEdit*>(CreateValueEditor(field(5), ValueShape::List, fmt, &host));
    ASSERT_TRUE(typeList);
    // In a coded list each element is matched by caption or by code: the caption gives 2, and the
    // plain 1 stays 1.
    TypeText(typeList->lineEdit(), "ЭК 10; 1");
    EXPECT_EQ(*typeList->value(),
              FilterValue::list({FilterValue::integer(2), FilterValue::integer(1)}));
    // ValueShape::None gives no editor at all, matching the period operators that take no value.
    EXPECT_EQ(CreateValueEditor(field(3), ValueShape::None, fmt, &host), nullptr);
}
