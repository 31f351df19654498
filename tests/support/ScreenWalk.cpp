/*
 * Walks the visible widgets of a window and reports what a user could not read or reach. Each
 * widget is turned into marks, the texts and icons it shows, by the added readers or else by the
 * built-in rules for labels, buttons and line edits. The marks are then compared with one captured
 * image of the window for room, contrast, light or dark look and, on request, leftover English
 * words. Controls are also checked for being reachable, by geometry alone. Readers and allowed
 * names must be added before walk(), which changes neither.
 */
#include "tests/support/ScreenWalk.h"

#include "platform/foundation/EmojiCluster.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WindowCapture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Asked of large text and of marks without text, such as icons; other text must meet
// ReadableColor::kTextContrast.
constexpr double kLargeContrast = 3.0;
// A pixel of rounding in a layout is no fault.
constexpr int kSlack = 1;
// The fewest letters of an allowed name that show before a "…" and still count as that name.
constexpr qsizetype kShortestCutName = 3;

// WCAG's large text: 18 points, or 14 points bold (24 and 18.7 pixels).
bool isLargeText(const QFont& font)
{
    // QFontInfo gives the pixel size of the font really used, while QFont::pixelSize() is -1 for a
    // font set in points. 18.7 is rounded up to 19.
    const int pixels = QFontInfo(font).pixelSize();
    return pixels >= 24 || (font.bold() && pixels >= 19);
}

// The deepest visible widget at a point of the window, the one on top where they overlap.
QWidget* topmostAt(QWidget* parent, QPoint windowPoint, QWidget* window)
{
    // Qt paints later siblings over earlier ones, so the search runs from the back of the list and
    // the first hit is the one on top.
    const QObjectList& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        // Goes by whole rectangles: a transparent child still counts as covering what lies beneath
        // it.
        const QRect inWindow(child->mapTo(window, QPoint(0, 0)), child->size());
        if (inWindow.contains(windowPoint))
            return topmostAt(child, windowPoint, window);
    }
    return parent;
}

bool isUncoveredAt(QWidget& widget, QPoint windowPoint, QWidget& window)
{
    QWidget* top = topmostAt(&window, windowPoint, &window);
    // A descendant on top is part of the widget, so it does not count as a cover.
    return top == &widget || widget.isAncestorOf(top);
}

// A colour emoji is a picture with colours of its own, not text in a colour: no text
// contrast is asked of a text made of emoji alone.
bool isOnlyEmoji(const QString& text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    bool anyEmoji = false;
    // Steps by grapheme cluster, because one emoji may be made of several code points. Spaces
    // between emoji are ignored, but a text of nothing but spaces, or an empty one, returns false.
    for (qsizetype start = 0, end = clusters.toNextBoundary(); end != -1;
         start = end, end = clusters.toNextBoundary()) {
        const QStringView cluster = QStringView(text).sliced(start, end - start);
        if (cluster.trimmed().isEmpty())
            continue;
        if (!EmojiCluster::isEmoji(cluster))
            return false;
        anyEmoji = true;
    }
    return anyEmoji;
}

QString plainText(const QLabel& label)
{
    // Rich text is measured without its tags, and AutoText is resolved with the same Qt test that
    // QLabel uses.
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
}

QSize textSize(const QFontMetrics& metrics, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The first line takes the full font height and each further one a line spacing: three lines
    // need height() + 2 * lineSpacing().
    return {width, metrics.height() + int(lines.size() - 1) * metrics.lineSpacing()};
}

std::optional<ShownMark> labelMark(QLabel& label)
{
    const QRect room = label.contentsRect().marginsRemoved(
        QMargins(label.margin(), label.margin(), label.margin(), label.margin()));
    if (!label.pixmap().isNull()) {
        const QSize size = label.pixmap().deviceIndependentSize().toSize();
        // With no text and no needed size, check() leaves out the room and language checks and
        // asks for the contrast of an icon.
        return ShownMark{.font = label.font(),
                         .area = QStyle::alignedRect(Qt::LeftToRight, label.alignment(), size, room)};
    }
    const QString text = plainText(label);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    ShownMark mark{.text = text, .font = label.font()};
    const QSize size = textSize(label.fontMetrics(), text);
    // heightForWidth() counts the label's margins, so its answer is compared with the whole
    // rectangle and not with the room inside them. The needed width is capped at the room, so
    // wrapped text can fail by height but not by width.
    if (label.wordWrap()) {
        // Wrapped text fits its width but may need more height than it has.
        mark.needed = QSize(std::min(size.width(), room.width()), label.heightForWidth(label.width()));
        mark.room = label.rect();
    } else {
        mark.needed = size;
        mark.room = room;
    }
    // Kept close to where the text is drawn, so that the colours counted later are those of the
    // text and what is right behind it.
    mark.area = QStyle::alignedRect(Qt::LeftToRight, label.alignment(), size.boundedTo(room.size()), room);
    return mark;
}

QString buttonText(const QAbstractButton& button)
{
    QString text = button.text();
    // A doubled "&&" is drawn as one "&", while a single one marks a shortcut and is not drawn.
    // The pair is parked as \x01 while the single ones are removed: "Save && &Close" becomes "Save
    // & Close".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

std::optional<ShownMark> buttonMark(QAbstractButton& button)
{
    const QString text = buttonText(button);
    auto* tool = qobject_cast<QToolButton*>(&button);
    const bool drawsArrow = tool && tool->arrowType() != Qt::NoArrow;
    // An arrow counts as an icon. Only tool buttons have a style that can hide the icon or the
    // text; other buttons show whatever they have.
    const bool showsIcon = (drawsArrow || !button.icon().isNull())
        && (!tool || tool->toolButtonStyle() != Qt::ToolButtonTextOnly);
    const bool showsText = !text.trimmed().isEmpty() && (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly);
    if (!showsIcon && !showsText)
        return std::nullopt;
    if (!showsText) {
        const QSize size = button.iconSize().boundedTo(button.size());
        return ShownMark{.font = button.font(),
                         .area = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, button.rect())};
    }
    ShownMark mark{.text = text, .font = button.font()};
    QSize size = textSize(button.fontMetrics(), text);
    // The icon stands beside the text and takes its width plus 4 pixels: a 30-pixel text with a
    // 16-pixel icon needs 50.
    if (showsIcon)
        size.rwidth() += button.iconSize().width() + 4;
    QRect room = button.rect();
    Qt::Alignment alignment = Qt::AlignCenter;
    if (qobject_cast<QCheckBox*>(&button) || qobject_cast<QRadioButton*>(&button)) {
        // The indicator takes part of a check box or radio button, so the style is asked where the
        // contents lie. Using the whole button would overstate the room and put the area in the
        // wrong place.
        QStyleOptionButton option;
        option.initFrom(&button);
        room = button.style()->subElementRect(qobject_cast<QCheckBox*>(&button) ? QStyle::SE_CheckBoxContents
                                                                                : QStyle::SE_RadioButtonContents,
                                              &option, &button);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    mark.needed = size;
    mark.room = room;
    mark.area = QStyle::alignedRect(Qt::LeftToRight, alignment, size.boundedTo(room.size()), room);
    return mark;
}

std::optional<ShownMark> lineEditMark(QLineEdit& edit)
{
    // A placeholder shows only while the field is empty. It is not the user's input, so userData
    // stays false for it and the language check still applies.
    const QString text = edit.text().isEmpty() ? edit.placeholderText() : edit.text();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // A line edit scrolls its text: only what is shown is checked, for contrast.
    return ShownMark{.text = text,
                     .font = edit.font(),
                     .area = edit.rect().adjusted(2, 2, -2, -2),
                     .userData = !edit.text().isEmpty()};
}

QRect inWindow(const QWidget& widget, const QRect& area, const QWidget& window)
{
    return area.translated(widget.mapTo(&window, QPoint(0, 0)));
}

QHash<QRgb, int> colourCounts(const QImage& image, const QRect& area)
{
    // Clipping keeps pixel() inside the image. Alpha is forced to opaque below, so that pixels
    // differing only in alpha count as one colour.
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    return counts;
}

// The colour most of the area has: what is behind a text or an icon. White for no area.
QColor mostCommon(const QHash<QRgb, int>& counts)
{
    QRgb colour = 0xffffffffu;
    int most = 0;
    // On a tie the colour met first wins, and the order of a QHash is not fixed.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            colour = it.key();
        }
    return QColor(colour);
}

// A dark look has dark surfaces behind its texts and a light one light surfaces; a part left
// in the other look's colours shows as a bright or black patch.
// Measured against black, a contrast of (luminance + 0.05) / 0.05: a dark surface stays at or
// under luminance 0.45, a light one at or over 0.1.
bool surfaceMatchesLook(QColor surface, bool dark)
{
    // The two ranges overlap, so a mid tone passes in either look: luminance 0.2 gives a ratio of
    // 5.
    const double againstBlack = ReadableColor::contrastRatio(surface, Qt::black);
    return dark ? againstBlack <= 10 : againstBlack >= 3;
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// What the user taps or types into: buttons (switches and raised buttons among them), fields,
// pickers and the rows of lists. A scroll area's own bars come with the area.
bool isControl(const QWidget& widget)
{
    // Must come first, since a QScrollBar is also a QAbstractSlider and would pass the test below.
    if (qobject_cast<const QScrollBar*>(&widget))
        return false;
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget)
        || qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)
        || qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget)
        || qobject_cast<const TableViewCell*>(&widget) || qobject_cast<const CollectionViewCell*>(&widget);
}

// The widget a scroll area moves under its viewport, or null.
const QAbstractScrollArea* scrollAreaMoving(const QWidget& content)
{
    const QWidget* viewport = content.parentWidget();
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    // Comparing with viewport() rules out children of the area's other parts, which do not scroll.
    return area && area->viewport() == viewport ? area : nullptr;
}

bool holds(const QRect& outer, const QRect& inner)
{
    return outer.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(inner);
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3").arg(rect.x()).arg(rect.y()).arg(sizeText(rect.size()));
}

// Why the user cannot bring the control into the window, or nothing when they can. Each
// parent cuts off what lies outside it, except that a scroll area brings any part of its
// content under its viewport, which must itself be reachable in turn.
std::optional<QString> whyOutOfReach(const QWidget& control, const QWidget& window)
{
    // rect is kept in the coordinates of the current widget, and adding its position turns it into
    // the parent's. The climb ends after the check against the window itself.
    QRect rect = control.rect();
    for (const QWidget* widget = &control; widget != &window;) {
        const QWidget* parent = widget->parentWidget();
        if (!parent)
            return QStringLiteral("not in the window");
        rect.translate(widget->pos());
        if (!holds(parent->rect(), rect))
            return QStringLiteral("at %1, outside %2 (%3)")
                .arg(rectText(rect), ScreenWalk::describe(*parent), sizeText(parent->size()));
        // Once the control lies inside scrolled content, its place there no longer matters, and
        // the climb goes on with the whole viewport. A button at y 900 in content 1000 high passes
        // under a viewport 400 high, provided that viewport can itself be reached.
        if (const QAbstractScrollArea* area = scrollAreaMoving(*parent)) {
            widget = area->viewport();
            rect = widget->rect();
        } else {
            widget = parent;
        }
    }
    return std::nullopt;
}

}

void ScreenWalk::addReader(Reader reader)
{
    readers_.push_back(std::move(reader));
}

void ScreenWalk::allowLatin(const QStringList& texts)
{
    // Calls add up, and the whole list is sorted again each time because checkLanguage() depends
    // on its order.
    allowedLatin_ += texts;
    // Longer texts first, so that a name is taken whole before a shorter one inside it.
    std::sort(allowedLatin_.begin(), allowedLatin_.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

ScreenWalk::Marks ScreenWalk::marksOf(QWidget& widget) const
{
    // The first reader to return a mark decides alone. An empty answer passes the widget on and in
    // the end to standardMark(), so a reader cannot silence a label by returning nothing.
    for (const Reader& reader : readers_)
        if (Marks marks = reader(widget); !marks.empty())
            return marks;
    if (std::optional<ShownMark> mark = standardMark(widget))
        return {*mark};
    return {};
}

// Other kinds of widget give no mark here, so text they paint themselves is checked only if a
// reader reports it.
std::optional<ShownMark> ScreenWalk::standardMark(QWidget& widget)
{
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return labelMark(*label);
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return buttonMark(*button);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return lineEditMark(*edit);
    return std::nullopt;
}

std::vector<ScreenFault> ScreenWalk::walk(QWidget& window, bool japanese) const
{
    std::vector<ScreenFault> faults;
    // The window must have painted before the capture, because every contrast and look check reads
    // this one image.
    WindowCapture::paintAndWait(window, 5);
    const QImage image = WindowCapture::shownImage(window);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        for (const ShownMark& mark : marksOf(*widget))
            check(*widget, mark, image, window, japanese, faults);
        // Separate from the marks: a control scrolled out of sight is skipped by check() but must
        // still be reachable.
        if (isControl(*widget))
            if (std::optional<QString> why = whyOutOfReach(*widget, window))
                faults.push_back({QStringLiteral("reach"), describe(*widget), *why});
    }
    return faults;
}

void ScreenWalk::check(QWidget& widget, const ShownMark& mark, const QImage& image, QWidget& window, bool japanese,
                       std::vector<ScreenFault>& faults) const
{
    // visibleRegion() is already clipped by the parents, so only the part on show is measured. A
    // mark with nothing on show, or with its centre under another widget, is passed over without a
    // fault.
    const QRect visible = widget.visibleRegion().boundingRect();
    const QRect area = inWindow(widget, mark.area.intersected(visible), window).intersected(window.rect());
    if (area.isEmpty() || !isUncoveredAt(widget, area.center(), window))
        return;
    QString name = describe(widget);
    // Added when describe() does not already hold the text, as for a reader's mark or a rich label
    // whose tags were removed.
    if (!mark.text.isEmpty() && !name.contains(mark.text.left(40)))
        name += QStringLiteral(" \"%1\"").arg(mark.text.left(40));
    // An empty needed size means that room is not checked, as for icons and line edits. Text
    // holding "…" is not measured either. With the slack, a text needing 101 pixels in 100 passes
    // and one needing 102 fails.
    if (!mark.needed.isEmpty() && !mark.text.contains(QChar(0x2026))
        && (mark.needed.width() > mark.room.width() + kSlack || mark.needed.height() > mark.room.height() + kSlack))
        faults.push_back({QStringLiteral("fits"), name,
                          QStringLiteral("needs %1, has %2").arg(sizeText(mark.needed), sizeText(mark.room.size()))});
    // A text scrolled all but out of its list shows a sliver with no glyph to measure.
    const bool readable = mark.text.isEmpty() || area.height() * 2 >= QFontMetrics(mark.font).height();
    // Disabled widgets are excused from contrast and look, though not from the checks for room and
    // language. With a font 20 pixels high, at least 10 must show for the colours to be judged.
    if (widget.isEnabled() && readable && !isOnlyEmoji(mark.text)) {
        const double scale = image.devicePixelRatio();
        // Widget geometry is in logical pixels and the image in device pixels: at a ratio of 2, an
        // area at 10,20 of 30x12 is read at 20,40 of 60x24.
        const QRect pixels(area.topLeft() * scale, area.size() * scale);
        const double ratio = contrastInArea(image, pixels);
        const double needed = mark.text.isEmpty() || isLargeText(mark.font) ? kLargeContrast
                                                                            : ReadableColor::kTextContrast;
        if (ratio < needed)
            faults.push_back({QStringLiteral("contrast"), name,
                              QStringLiteral("%1:1, needs %2:1").arg(ratio, 0, 'f', 2).arg(needed)});
        const QColor surface = backgroundInArea(image, pixels);
        // While darkLook_ is unset, no surface is compared with a look.
        if (darkLook_ && !mark.onChosenColour && !surfaceMatchesLook(surface, *darkLook_))
            faults.push_back({QStringLiteral("look"), name,
                              QStringLiteral("on %1 in the %2 look")
                                  .arg(surface.name(), *darkLook_ ? QStringLiteral("dark") : QStringLiteral("light"))});
    }
    if (japanese)
        checkLanguage(widget, mark, faults);
}

void ScreenWalk::checkLanguage(const QWidget& widget, const ShownMark& mark, std::vector<ScreenFault>& faults) const
{
    // What the user typed may be in any language.
    if (mark.userData || mark.text.isEmpty())
        return;
    QString rest = mark.text;
    // A space takes the place of the name, so that the letters on either side do not join into a
    // new word.
    for (const QString& allowed : allowedLatin_)
        rest.replace(allowed, QStringLiteral(" "));
    // A name cut with "…" is still that name: what shows of it ends at the cut.
    const QChar ellipsis(0x2026);
    // For each "…", the longest beginning of an allowed name that ends right before it is sought.
    // The search starts one letter short of the full name, since full names are already gone. With
    // "Korvane" allowed, "Korv…" fails at 6 and 5 letters, matches at 4 and becomes " …".
    for (qsizetype cut = rest.indexOf(ellipsis); cut > 0; cut = rest.indexOf(ellipsis, cut + 1)) {
        for (const QString& allowed : allowedLatin_) {
            qsizetype shown = allowed.size() - 1;
            while (shown > 0 && !QStringView(rest).left(cut).endsWith(QStringView(allowed).left(shown)))
                --shown;
            // A shorter match could be chance, so it stays in the text: "Ko…" is still reported as
            // the word "Ko".
            if (shown >= kShortestCutName) {
                rest.replace(cut - shown, shown, QStringLiteral(" "));
                // The text has shrunk, so cut is moved to where the "…" now stands, one past the
                // new space. Otherwise the next search could start beyond a later "…".
                cut = cut - shown + 1;
                break;
            }
        }
    }
    // Single letters pass, as do accented and full-width ones. Only the first word found is
    // reported, so a mark gives at most one language fault.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    const QRegularExpressionMatch match = word.match(rest);
    if (match.hasMatch())
        faults.push_back({QStringLiteral("language"), describe(widget),
                          QStringLiteral("English word \"%1\"").arg(match.captured())});
}

bool ScreenWalk::hasWayBack(QWidget& window)
{
    for (NavigationBar* bar : window.findChildren<NavigationBar*>()) {
        // A bar that is hidden, has no width or is covered at its centre offers the user nothing
        // to tap.
        if (!bar->isVisible() || bar->width() <= 0
            || !isUncoveredAt(*bar, inWindow(*bar, bar->rect(), window).center(), window))
            continue;
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            // The bar's own back button counts wherever it stands; another tool button counts if
            // its centre is in the left half, below 160 in a bar 320 wide.
            const bool onTheLeft = button->geometry().center().x() < bar->width() / 2;
            if (button->isVisible() && (button == bar->backButton() || onTheLeft))
                return true;
        }
    }
    return false;
}

// The commonest colour is taken as the background and the one that stands out most from it as the
// text or icon. The strongest contrast is used because smoothed glyph edges blend into the
// background and would lower an average. An area of one colour, or an empty one, gives 1, which
// fails as invisible text should.
double ScreenWalk::contrastInArea(const QImage& image, const QRect& area)
{
    const QHash<QRgb, int> counts = colourCounts(image, area);
    const QColor background = mostCommon(counts);
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ReadableColor::contrastRatio(background, QColor(it.key())));
    return best;
}

QColor ScreenWalk::backgroundInArea(const QImage& image, const QRect& area)
{
    return mostCommon(colourCounts(image, area));
}

// Names a widget for fault messages by its class, up to two telling ancestors and the first 40
// characters of its text, such as QLabel < TableViewCell "Name". Plain Qt classes are left out of
// the ancestors unless their name contains "Controller", since they say little about where the
// widget is. The text is given as it was set, with any tags and "&" marks.
QString ScreenWalk::describe(const QWidget& widget)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (auto* edit = qobject_cast<const QLineEdit*>(&widget))
        text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    QString name = QString::fromLatin1(widget.metaObject()->className());
    for (const QWidget* parent = widget.parentWidget(); parent && name.count(QLatin1Char('<')) < 2;
         parent = parent->parentWidget())
        if (QString::fromLatin1(parent->metaObject()->className()).contains(QLatin1String("Controller"))
            || !QString::fromLatin1(parent->metaObject()->className()).startsWith(QLatin1Char('Q')))
            name += QStringLiteral(" < ") + QString::fromLatin1(parent->metaObject()->className());
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
}
