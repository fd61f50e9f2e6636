/*
 * Presents a NewReportWizardModel as a three-page dialog. The constructor builds the kind page,
 * one check box per table and the summary tree, and stacks them in pages_. Each user action (kind
 * click, table click, back, next) calls one model method and then showState(), which copies the
 * model's info text, page, button states and each table's flags onto the widgets. The summary tree
 * is rebuilt only when next() lands on the summary page. RunNewReportWizard runs the dialog
 * modally and copies the accepted choice out to the caller.
 */
#include "ui/dialogs/WizardForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "support/Localization.h"

namespace orvel {

namespace {

// The summary's table icons: a green tick for a table that opens, a red cross for one that
// does not.
QIcon TableIcon(bool opens) {
    // The icon is drawn on a transparent 16x16 pixmap with a 2.4 px round-capped pen, so no image
    // resource is needed.
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(opens ? QColor(0x2e, 0x8b, 0x3a) : QColor(0xc8, 0x20, 0x20), 2.4, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    if (opens) {
        // The tick is a short stroke down from (3,8.5) to (6.5,12), then a long stroke up to
        // (13,4).
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else {
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    return QIcon(pix);
}

}  // namespace

TWizardForm::TWizardForm(const QStringList& tableList, std::function<bool(int)> canOpen,
                         QWidget* parent)
    : QDialog(parent), model_(tableList), canOpen_(std::move(canOpen)) {
    setObjectName(QStringLiteral("TWizardForm"));
    setWindowTitle(LocalText(36013, QStringLiteral("Новый отчет")));
    setAccessibleName(windowTitle());
    auto* root = new QVBoxLayout(this);

    info_ = new QLabel(this);
    info_->setWordWrap(true);
    info_->setFrameShape(QFrame::StyledPanel);
    info_->setMargin(6);
    info_->setAccessibleName(LocalText(36014, QStringLiteral("Подсказка")));
    root->addWidget(info_);

    pages_ = new QStackedWidget(this);
    root->addWidget(pages_, 1);

    // Page 1: the kind choice.
    auto* kindGroup = new QGroupBox(LocalText(36015, QStringLiteral("Тип отчета : ")));
    auto* kindLayout = new QVBoxLayout(kindGroup);
    auto* choice = new QButtonGroup(this);
    // Only kinds 0 and 1 get a radio button. The button-group id equals the kind, and idClicked
    // passes that id straight to chooseKind.
    for (int kind : {0, 1}) {
        const QString caption = NewReportWizardModel::KindCaption(kind);
        // The text before the first blank line (CRLF CRLF) becomes the bold radio title. The text
        // after those four characters becomes the description label.
        const int cut = caption.indexOf(QStringLiteral("\r\n\r\n"));
        auto* button = new QRadioButton(caption.left(cut), kindGroup);
        button->setAccessibleName(caption.left(cut));
        button->setAccessibleDescription(caption.mid(cut + 4));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        auto* text = new QLabel(caption.mid(cut + 4), kindGroup);
        text->setWordWrap(true);
        // The 22 px left margin indents the description under the radio text, and the buddy links
        // the label to its button.
        text->setContentsMargins(22, 0, 0, 8);
        text->setBuddy(button);
        kindLayout->addWidget(button);
        kindLayout->addWidget(text);
        choice->addButton(button, kind);
        kinds_[kind] = button;
    }
    kindLayout->addStretch(1);
    pages_->addWidget(kindGroup);
    connect(choice, &QButtonGroup::idClicked, this, [this](int kind) { chooseKind(kind); });

    // Page 2: the tables ("список таблиц", a group whose caption is not shown).
    auto* tables = new QWidget;
    tables->setAccessibleName(LocalText(36016, QStringLiteral("список таблиц")));
    auto* tableLayout = new QVBoxLayout(tables);
    // One check box is made per model table, in model order, so entries_[i] stays paired with
    // model_.tables()[i]; showState depends on that pairing.
    for (int i = 0; i < static_cast<int>(model_.tables().size()); ++i) {
        auto* entry = new QCheckBox(model_.tables()[i].caption, tables);
        entry->setAccessibleName(entry->text());
        tableLayout->addWidget(entry);
        entries_.push_back(entry);
        // clicked fires only on user interaction, not on setChecked, so showState can set the
        // boxes without calling pressEntry again.
        connect(entry, &QCheckBox::clicked, this, [this, i] { pressEntry(i); });
    }
    tableLayout->addStretch(1);
    pages_->addWidget(tables);

    // Page 3: the summary.
    summary_ = new QTreeWidget;
    summary_->setHeaderHidden(true);
    summary_->setColumnCount(1);
    summary_->setWordWrap(true);
    summary_->setRootIsDecorated(false);
    summary_->setSelectionMode(QAbstractItemView::NoSelection);
    summary_->setFocusPolicy(Qt::NoFocus);
    summary_->setAccessibleName(LocalText(36006, QStringLiteral("Конфигурация шаблона")));
    pages_->addWidget(summary_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    back_ = new QPushButton(QStringLiteral("<<"), this);
    back_->setAccessibleName(LocalText(36017, QStringLiteral("Назад")));
    next_ = new QPushButton(QStringLiteral(">>"), this);
    next_->setDefault(true);
    cancel_ = new QPushButton(LocalText(36018, QStringLiteral("Отмена")), this);
    cancel_->setAccessibleName(cancel_->text());
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    root->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { goNext(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // setChecked does not emit idClicked, so chooseKind(0) is called by hand to bring the model
    // and every widget into step before the dialog shows.
    kinds_[0]->setChecked(true);
    chooseKind(0);
    resize(520, 400);
}

void TWizardForm::chooseKind(int kind) {
    model_.setKind(kind);
    showState();
}

void TWizardForm::pressEntry(int index) {
    model_.press(index);
    showState();
}

void TWizardForm::goNext() {
    // On the summary page ">>" acts as the finish button: it accepts only when the model allows
    // it, and otherwise does nothing.
    if (model_.page() == NewReportWizardModel::SummaryPage) {
        if (model_.nextEnabled())
            accept();
        return;
    }
    // The model gets canOpen_ for its check; false means it stayed on the same page, so nothing is
    // refreshed.
    if (!model_.next(canOpen_))
        return;
    if (model_.page() == NewReportWizardModel::SummaryPage) {
        // The summary is rebuilt before showState switches to its page, so the page never shows
        // the rows of an earlier pass.
        fillSummary();
        showState();
        back_->setFocus();
        return;
    }
    showState();
}

void TWizardForm::goBack() {
    model_.back();
    showState();
}

void TWizardForm::showState() {
    info_->setText(model_.infoText());
    // The model's page number is used directly as the stack index, so the order pages are added in
    // the constructor must follow the model's page numbering.
    pages_->setCurrentIndex(model_.page());
    back_->setEnabled(model_.backEnabled());
    next_->setText(model_.nextCaption());
    // On the summary page the accessible name follows the button's caption. Elsewhere the caption
    // is just ">>", so a spoken name is given instead.
    next_->setAccessibleName(model_.page() == NewReportWizardModel::SummaryPage
                                 ? next_->text()
                                 : LocalText(36019, QStringLiteral("Далее")));
    next_->setEnabled(model_.nextEnabled());
    // This loop assumes entries_ and model_.tables() have the same length, as the constructor made
    // them.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const NewReportWizardModel::Table& t = model_.tables()[i];
        entries_[i]->setChecked(t.marked);
        entries_[i]->setEnabled(t.enabled);
        entries_[i]->setVisible(t.shown);
    }
}

void TWizardForm::fillSummary() {
    summary_->clear();
    QTreeWidgetItem* category = nullptr;
    for (const NewReportWizardModel::SummaryRow& row : model_.summary()) {
        // A new bold category item starts whenever a row's category differs from the one before.
        // Rows of one category must therefore arrive together, or the category heading appears
        // again.
        if (!category || category->text(0) != row.category) {
            category = new QTreeWidgetItem(summary_, {row.category});
            QFont bold = summary_->font();
            bold.setBold(true);
            category->setFont(0, bold);
            category->setFlags(Qt::ItemIsEnabled);
            category->setExpanded(true);
        }
        auto* item = new QTreeWidgetItem(category);
        item->setFlags(Qt::ItemIsEnabled);
        // NoIcon rows get no icon; all other rows get the tick when the table opens and the cross
        // otherwise.
        if (row.icon != NewReportWizardModel::NoIcon)
            item->setIcon(0, TableIcon(row.icon == NewReportWizardModel::TableOpens));
        // Rows of the first category and rows whose icon value is nonzero become plain item text.
        // All other rows are put in a word-wrapping QLabel set as the item's widget.
        if (row.category == model_.summary().front().category || row.icon != 0) {
            item->setText(0, row.text);
        } else {
            // The reason is a word-wrapped text row.
            auto* text = new QLabel(row.text);
            text->setWordWrap(true);
            text->setContentsMargins(4, 2, 4, 2);
            summary_->setItemWidget(item, 0, text);
        }
        category->setExpanded(true);
    }
    summary_->expandAll();
}

int RunNewReportWizard(const QStringList& tableList, std::vector<int>& tableIdList,
                       std::function<bool(int)> canOpen, QWidget* parent) {
    TWizardForm form(tableList, std::move(canOpen), parent);
    // Any close other than accept (Отмена, Esc, the window's close box) returns -1 and leaves
    // tableIdList untouched.
    if (form.exec() != QDialog::Accepted)
        return -1;
    // The ids are appended, so anything already in tableIdList stays in front of them.
    for (int id : form.model().chosenTables())
        tableIdList.push_back(id);
    return form.model().resultKind();
}

}  // namespace orvel
