/*
 * Moves the report titles between their stored text form, the titles dialog and the print
 * document. Stored numbers (alignment, numbering, date placement) are parsed with TitleNumber, so
 * bad text reads as 0. ApplyTitles and ApplyPageFooter fill named memos and skip any the document
 * lacks; ReadTitlesFromDocument reads the title back. Title texts lose every "|" because
 * FormatTitleValues joins the five values with that character.
 */
#include "Titles.h"

#include <QStringList>

#include "print/Styles.h"
#include "print/Summaries.h"

namespace orvel::print {

int TitleNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// E.g. " 2 " gives "2", and "x" or an empty text gives "0".
QString NormaliseTitleNumber(const QString& text) {
    return QString::number(TitleNumber(text));
}

QString CleanTitleText(const QString& text) {
    QString t = text;
    // "|" is the separator of FormatTitleValues, so removing it keeps the joined text at five
    // parts.
    t.remove(QLatin1Char('|'));
    return t.trimmed();
}

QString FormatTitleValues(const ReportTitles& t) {
    return QStringList{t.title, t.description, t.align, t.numbering, t.datePlacement}.join(
        QLatin1Char('|'));
}

bool TitleEditorAcceptsEnter(const QString& text) {
    // True only while the text has no line break yet.
    return text.count(QLatin1Char('\n')) < 1;
}

ReportTitles AcceptedTitles(const QString& title, const QString& description, int align,
                            int numbering, int datePlacement) {
    return ReportTitles{CleanTitleText(title), CleanTitleText(description), QString::number(align),
                        QString::number(numbering), QString::number(datePlacement)};
}

FooterPreview TitlesFooterPreview(int numbering, int datePlacement, const QDateTime& now,
                                  const QLocale& locale) {
    FooterPreview p;
    // Any numbering other than 0 or 1 leaves the middle panel empty.
    if (numbering == 0)
        p.middle = QStringLiteral("1");
    else if (numbering == 1)
        p.middle = QStringLiteral("1 из 10");
    if (datePlacement == 1) {
        const QStringList lines = EndOfReportDateText(now, locale).split(QStringLiteral("\r\n"));
        // value() gives an empty text if a line is missing.
        p.left = lines.value(0);
        p.right = lines.value(1);
    }
    return p;
}

namespace {

// Codes other than 1 and 2, negatives included, give left alignment.
HAlign AlignOf(int code) {
    switch (code) {
        case 1:
            return HAlign::Right;
        case 2:
            return HAlign::Center;
        default:
            return HAlign::Left;
    }
}

}  // namespace

bool ApplyTitles(Document& doc, const ReportTitles& titles) {
    if (Memo* top = doc.findMemo(QStringLiteral("mRTTop"))) {
        top->style = stylename::kTitle;
        top->text = titles.title;
        top->hAlign = AlignOf(TitleNumber(titles.align));
        top->vAlign = VAlign::Top;
    }
    if (Memo* bottom = doc.findMemo(QStringLiteral("mRTBottom"))) {
        bottom->style = stylename::kSubtitle;
        bottom->text = titles.description;
        bottom->visible = !titles.description.isEmpty();
    }
    return true;
}

bool ApplyPageFooter(Document& doc, const ReportTitles& titles) {
    const int numbering = TitleNumber(titles.numbering);
    const int datePlacement = TitleNumber(titles.datePlacement);
    if (Memo* frame = doc.findMemo(QStringLiteral("mPageFooterFrame"))) {
        // Cleared first, so numbering other than 0 or 1 leaves the footer without a page number.
        frame->text.clear();
        frame->style = stylename::kFooter;
        if (numbering == 0)
            frame->text = QStringLiteral("[PAGE#]");
        else if (numbering == 1)
            frame->text = QStringLiteral("[PAGE#] из [TOTALPAGES#]");
        frame->hAlign = HAlign::Center;
        frame->vAlign = VAlign::Bottom;
    }
    // With any other placement the date and time memos are left untouched.
    if (datePlacement == 1) {
        auto fill = [&](const char* name, const char* text, MemoAlign side) {
            if (Memo* m = doc.findMemo(QString::fromLatin1(name))) {
                m->style = stylename::kFooter;
                m->gapX = 5;
                m->autoWidth = true;
                m->text = QString::fromLatin1(text);
                m->align = side;
                m->vAlign = VAlign::Bottom;
            }
        };
        fill("mRDate", "[DATE]", MemoAlign::Left);
        fill("mRTime", "[TIME]", MemoAlign::Right);
    }
    return true;
}

bool ReadTitlesFromDocument(const Document& doc, ReportTitles& titles) {
    const Memo* top = doc.findMemo(QStringLiteral("mRTTop"));
    if (!top)
        return false;
    titles.title = top->text;
    // Stores the enum's integer value; description, numbering and date placement keep what
    // `titles` held.
    titles.align = QString::number(int(top->hAlign));
    return true;
}

}  // namespace orvel::print
