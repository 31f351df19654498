/*
 * Lays out and paints one table row. layoutSubviews takes room from the left and right edges for
 * the controls present, gives the rest to content_, and places the two labels in it by style. The
 * accessory mark is not a widget but painted by drawRect, so both methods have to agree on the
 * room it takes. setEditingControls makes and drops the editing controls, and a null pointer
 * stands for a control that is not there. Colours are written into style sheets as fixed values,
 * which is why applyColors runs again when the interface style changes.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/SystemColor.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int kInset = 16;
constexpr int kControlWidth = 36;
}

// Members are initialised in the order of their declaration, so content_ has to stay declared
// before the labels that are made as its children.
TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier)
    : style_(style),
      reuseIdentifier_(reuseIdentifier),
      content_(new View(this)),
      text_(new QLabel(content_)),
      detail_(new QLabel(content_))
{
    QFont font = text_->font();
    font.setPixelSize(17);
    text_->setFont(font);
    font.setPixelSize(style == Style::Subtitle ? 12 : 17);
    detail_->setFont(font);
    detail_->setAlignment(style == Style::Value1 ? Qt::AlignRight | Qt::AlignVCenter
                                                 : Qt::AlignLeft | Qt::AlignVCenter);
    applyColors();
    // The label exists in each style and is only hidden in Default, so detailTextLabel has one to
    // return.
    detail_->setVisible(style != Style::Default);
}

void TableViewCell::applyColors()
{
    // The selection does not change here; the call fetches the background colour anew for the
    // current interface style.
    setSelected(selected_);
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::label().name()));
    detail_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::secondaryLabel().name(QColor::HexArgb)));
}

void TableViewCell::interfaceStyleDidChange()
{
    applyColors();
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    accessory_ = type;
    // The text's width depends on whether there is a mark, and the mark itself is painted, so both
    // a layout and a repaint are needed.
    setNeedsLayout();
    update();
}

void TableViewCell::setAccessoryView(QWidget* view)
{
    if (accessoryView_) {
        // deleteLater acts only when control is back in the event loop; until then the old view
        // would still be seen.
        accessoryView_->hide();
        accessoryView_->deleteLater();
    }
    accessoryView_ = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected)
{
    selected_ = selected;
    setBackgroundColor(selected ? SystemColor::systemGray5() : SystemColor::systemBackground());
}

// Editing controls stay on the cell: the table settles them in applyEditingControls once the cell
// has its row.
void TableViewCell::prepareForReuse()
{
    text_->clear();
    detail_->clear();
    setAccessoryType(AccessoryType::None);
    setSelected(false);
}

void TableViewCell::setEditingControls(bool deletable, bool movable, const QString& deleteTitle)
{
    // Acts only on a change: a control that is there and still wanted is kept with its
    // connections. A dropped one has its pointer cleared at once, so layoutSubviews and drawRect
    // stop making room for it before it is deleted.
    auto replace = [this](auto*& control, bool wanted, auto make) {
        if (control && !wanted) {
            control->deleteLater();
            control->hide();
            control = nullptr;
        } else if (!control && wanted) {
            control = make();
            control->show();
        }
    };
    replace(deleteControl_, deletable, [this] {
        auto* control = new QToolButton(this);
        control->setText(QStringLiteral("−"));
        control->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border-radius: 11px; "
                                              "font-weight: bold; min-width: 22px; min-height: 22px; }")
                                   .arg(SystemColor::systemRed().name()));
        // The first tap only uncovers the confirmation button; the deletion hangs on that button's
        // own click, which the table connects.
        connect(control, &QToolButton::clicked, this, [this] {
            if (deleteConfirmation_) {
                deleteConfirmation_->show();
                deleteConfirmation_->raise();
            }
        });
        return control;
    });
    // The title is read only when the button is made; a kept button keeps its old one.
    replace(deleteConfirmation_, deletable, [this, deleteTitle] {
        auto* button = new QToolButton(this);
        button->setText(deleteTitle);
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; color: white; border: none; padding: 0 12px; }")
                .arg(SystemColor::systemRed().name()));
        return button;
    });
    // replace shows a new button, so it is hidden after that. This also closes a confirmation left
    // open on a reused cell.
    if (deleteConfirmation_)
        deleteConfirmation_->hide();
    replace(reorderControl_, movable, [this] {
        auto* handle = new QLabel(QStringLiteral("≡"), this);
        handle->setAlignment(Qt::AlignCenter);
        handle->setStyleSheet(QStringLiteral("color: %1; font-size: 20px;").arg(SystemColor::systemGray().name()));
        return handle;
    });
    setNeedsLayout();
    // Laid out now, so that new controls have their places before the cell is next painted.
    layoutIfNeeded();
}

// A title longer than its row ends in "…" rather than running under the accessory; a title
// set since the last layout is the whole one. A wrapping title is never cut: it takes more
// lines instead.
void TableViewCell::elideTitleTo(int width)
{
    // A label still showing the shortened title leaves wholeTitle_ alone, so a wider row can bring
    // the full text back. With "Quarterly report" shown as "Quarterly r…", the next layout finds
    // its own text and keeps the whole title, while a newly set "Budget" differs and replaces it.
    if (text_->text() != shownTitle_)
        wholeTitle_ = text_->text();
    // A row not laid out yet has no width to fit to.
    if (width <= 0 || text_->wordWrap()) {
        shownTitle_ = wholeTitle_;
        if (text_->text() != wholeTitle_)
            text_->setText(wholeTitle_);
        return;
    }
    shownTitle_ = QFontMetrics(text_->font()).elidedText(wholeTitle_, Qt::ElideRight, width);
    if (text_->text() != shownTitle_)
        text_->setText(shownTitle_);
}

void TableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    // left and right close in as parts take their room, so the order counts: what sits outermost
    // comes first. For a width of 320 with delete control, handle and mark, left is 36 and right
    // goes from 320 to 284 to 260; content_ is 224 wide and cw is 192.
    int left = 0;
    int right = w;
    if (deleteControl_) {
        deleteControl_->setGeometry(kInset / 2, (h - 22) / 2, 22, 22);
        left = kControlWidth;
    }
    if (reorderControl_) {
        reorderControl_->setGeometry(w - kControlWidth, 0, kControlWidth, h);
        right = w - kControlWidth;
    }
    // Lies over the row's end without moving right, so the text does not shift when the button
    // appears.
    if (deleteConfirmation_)
        deleteConfirmation_->setGeometry(right - 80, 0, 80, h);
    if (accessoryView_) {
        // Held to half the row's width and its full height, so a large view cannot push the text
        // out.
        const QSize size = accessoryView_->sizeHint().boundedTo(QSize(w / 2, h));
        accessoryView_->setGeometry(right - kInset - size.width(), (h - size.height()) / 2, size.width(),
                                    size.height());
        right -= size.width() + kInset;
    } else if (accessory_ != AccessoryType::None) {
        // The room up to the left end of the checkmark, which drawRect starts 24 before the edge.
        right -= 24;
    }
    content_->setFrame(QRectF(left, 0, right - left, h));
    const int cw = right - left - 2 * kInset;
    switch (style_) {
    case Style::Default:
        text_->setGeometry(kInset, 0, cw, h);
        elideTitleTo(cw);
        break;
    case Style::Value1: {
        // The title keeps its whole width when both texts fit; otherwise each gets half.
        const int wanted = text_->sizeHint().width();
        // With cw 288, texts of 100 and 60 need 168 with the gap and fit: the title gets 100, the
        // detail 188. Texts of 200 and 120 need 328, so each gets 144.
        const bool bothFit = wanted + kInset / 2 + detail_->sizeHint().width() <= cw;
        const int textWidth = bothFit ? wanted : cw / 2;
        text_->setGeometry(kInset, 0, textWidth, h);
        detail_->setGeometry(kInset + textWidth, 0, cw - textWidth, h);
        break;
    }
    case Style::Subtitle:
        text_->setGeometry(kInset, 4, cw, h / 2 - 2);
        detail_->setGeometry(kInset, h / 2, cw, h / 2 - 4);
        break;
    }
}

void TableViewCell::drawRect(QPainter& painter, const QRectF&)
{
    painter.setPen(QPen(SystemColor::separator(), 0.5));
    // A pen of 0.5 centred 0.25 above the bottom keeps the whole line inside the row.
    painter.drawLine(QPointF(kInset, height() - 0.25), QPointF(width(), height() - 0.25));
    if (accessory_ == AccessoryType::None || accessoryView_)
        return;
    // Moves left past the handle by the same width layoutSubviews gives it.
    const double x = width() - (reorderControl_ ? kControlWidth : 0) - 20;
    const double y = height() / 2.0;
    if (accessory_ == AccessoryType::DisclosureIndicator) {
        painter.setPen(QPen(SystemColor::systemGray2(), 2));
        painter.drawPolyline(QPolygonF({QPointF(x, y - 6), QPointF(x + 6, y), QPointF(x, y + 6)}));
    } else {
        painter.setPen(QPen(tintColor(), 2));
        painter.drawPolyline(QPolygonF({QPointF(x - 4, y), QPointF(x, y + 5), QPointF(x + 8, y - 6)}));
    }
}
