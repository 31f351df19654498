/*
 * Lets the user choose the font and text size for shifts under a calendar page that serves as
 * preview. Loading the view embeds the calendar, builds the size buttons, lays the parts out and
 * only then fills the preview and the font list, each step using what the one before made. A
 * choice goes straight into the shared style manager or settings repository, and a calendar update
 * notification follows, so there is nothing left to confirm when the screen closes.
 */
#include "Korvane/settings/ShiftFontSelectViewController.h"

#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/settings/FontNameCell.h"
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/StyleManager.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/FontCatalog.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <mutex>

namespace {

constexpr double kSizeBandHeight = 76;
const QString kEmojiFontName = QStringLiteral("AppleColorEmoji");

// The screen's layout: the preview on top, the size band under it, the fonts below.
class FontSelectView : public View {
public:
    // The parts are made after the view itself, so they are handed in later and a new layout is
    // asked for. Until then layoutSubviews leaves everything alone.
    void setParts(View* preview, QWidget* band, View* table)
    {
        preview_ = preview;
        band_ = band;
        table_ = table;
        setNeedsLayout();
    }

protected:
    void layoutSubviews() override
    {
        if (!preview_ || !band_ || !table_)
            return;
        const double width = bounds().width();
        // The preview never takes more than half the height. Where half is the smaller value, a
        // view 200 high puts the band at 100 and the table at 176, with 24 left for the fonts.
        const double bandTop = std::min(ShiftFontSelectViewController::kPreviewHeight, bounds().height() / 2);
        preview_->setFrame(QRectF(0, 0, width, bandTop));
        band_->setGeometry(QRectF(0, bandTop, width, kSizeBandHeight).toRect());
        const double tableTop = bandTop + kSizeBandHeight;
        // Keeps the height from going negative in a very low view: at 140 the band starts at 70
        // and the table at 146, so the table gets 0 instead of -6.
        table_->setFrame(QRectF(0, tableTop, width, std::max(0.0, bounds().height() - tableTop)));
    }

private:
    // These pointers become null when their widget is destroyed, and the check in layoutSubviews
    // then skips the layout instead of using a dead widget.
    QPointer<View> preview_;
    QPointer<QWidget> band_;
    QPointer<View> table_;
};

QString segmentStyle()
{
    // The first colour is used for the border, the text and the checked fill, the second for the
    // text on that fill, so a checked segment shows the colours reversed.
    return QStringLiteral("QPushButton { border: 1px solid %1; color: %1; background: transparent; padding: 6px;"
                          " font-size: 14px; } QPushButton:checked { background: %1; color: %2; }")
        .arg(SystemColor::tint().name(), SystemColor::systemBackground().name());
}

} // namespace

ShiftFontSelectViewController::ShiftFontSelectViewController(const FontCatalog& catalog) : catalog_(catalog) {}

ShiftFontSelectViewController::~ShiftFontSelectViewController() = default;

void ShiftFontSelectViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard& board = Storyboard::storyboardWithName(QStringLiteral("Main"));
        // The bare screen, without a Done button; the scene below wraps the same screen in a
        // navigation controller for modal use.
        board.registerScene(kSceneIdentifier,
                            [] { return std::make_unique<ShiftFontSelectViewController>(FontCatalog::system()); });
        board.registerScene(kNavigationSceneIdentifier, [] {
            auto screen = std::make_unique<ShiftFontSelectViewController>(FontCatalog::system());
            ShiftFontSelectViewController& shown = *screen;
            // Done only dismisses, as each choice has already been applied when it was tapped. The
            // handler's reference stays good after the move below because the object itself does
            // not move.
            shown.navigationItem().setRightBarButtonItem(
                BarButtonItem::withTitle(PlatformText::text(PlatformText::Key::Done), BarButtonItem::Style::Done,
                                         [&shown](BarButtonItem&) { shown.dismissViewControllerAnimated(true); }));
            return std::make_unique<DefaultNavigationController>(std::move(screen));
        });
    });
}

// Collects the names, sorts them and then drops repeats. The sort has to come first because
// std::unique removes only neighbours that are equal: B, A, B becomes A, B, B and then A, B.
QStringList ShiftFontSelectViewController::fontListFrom(const FontCatalog& catalog)
{
    QStringList names;
    for (const QString& family : catalog.familyNames()) {
        for (const QString& name : catalog.fontNamesForFamilyName(family)) {
            // Colour and symbol fonts draw their own pictures, not the shift's name.
            if (name != kEmojiFontName && !catalog.isColorFont(name) && !catalog.isSymbolFont(name))
                names << name;
        }
    }
    // Plain code-point order, as the phone's string comparison: capitals before small letters.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // A name listed under two families (one face installed twice) is one row.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Sets its own root view instead of calling the base class. viewDidLoad casts the root back to
// FontSelectView, so the type made here must stay the same.
void ShiftFontSelectViewController::loadView()
{
    auto* view = new FontSelectView;
    view->setBackgroundColor(SystemColor::systemBackground);
    fontListTableView_ = new TableView(TableView::Style::Plain, view);
    fontListTableView_->setDataSource(this);
    fontListTableView_->setDelegate(this);
    fontListTableView_->setRowHeight(FontNameCell::kRowHeight);
    fontListTableView_->registerCellForReuseIdentifier(kCellIdentifier,
                                                       [] { return std::make_unique<FontNameCell>(kCellIdentifier); });
    setView(view);
}

void ShiftFontSelectViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(ViewControllerConveniences::localized("Font"));
    // The cast holds because the child is created in this same call. Its empty frame is only a
    // start; FontSelectView sets the real one.
    pageViewController_ = static_cast<CalendarPageViewController*>(
        embedChildViewController(std::make_unique<CalendarPageViewController>(), view(), QRectF()));
    // Must come before setParts, which finds the band as the parent of the title label made here.
    setupSizeControl();
    static_cast<FontSelectView*>(view())->setParts(pageViewController_->view(), fontSizeTitleLabel_->parentWidget(),
                                                   fontListTableView_);
    // Gives the calendar its real size before the preview month is shown in it.
    view()->layoutIfNeeded();
    setupPreviewPage();
    fontList_ = fontListFrom(catalog_);
    fontListTableView_->reloadData();
}

// The user, year and month are set before the month is shown, and day 1 is selected last because
// it needs the page then current. A missing year falls back to 2001, a missing month to 1.
void ShiftFontSelectViewController::setupPreviewPage()
{
    const DateComponents now = Calendar::gregorian().components(CalendarUnit::Year | CalendarUnit::Month, Date::now());
    pageViewController_->setUser(KVNDataController::dataController()->defaultUser());
    pageViewController_->setBaseYear(now.year.value_or(2001));
    pageViewController_->setBaseMonth(now.month.value_or(1));
    pageViewController_->showBaseMonth();
    pageViewController_->currentCalendarViewController()->calendarView()->selectDay(1);
}

void ShiftFontSelectViewController::setupSizeControl()
{
    auto* band = new QWidget(view());
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(16, 6, 16, 6);
    fontSizeTitleLabel_ = new QLabel(ViewControllerConveniences::localized("TEXTSIZE"), band);
    // HexArgb keeps the colour's transparency, which the plain colour name would drop.
    fontSizeTitleLabel_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px;").arg(SystemColor::secondaryLabel().name(QColor::HexArgb)));
    layout->addWidget(fontSizeTitleLabel_);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    layout->addLayout(segments);
    fontSizeSegmentedControl_ = new QButtonGroup(band);
    const char* titles[] = {"Small", "Medium", "Large"};
    // The loop index becomes the button's id and must equal the raw value of the text size, since
    // ids are matched with the stored value below and turned back into a size in fontSizeChanged.
    for (int index = 0; index < 3; ++index) {
        auto* segment = new QPushButton(ViewControllerConveniences::localized(titles[index]), band);
        segment->setCheckable(true);
        segment->setStyleSheet(segmentStyle());
        segments->addWidget(segment);
        fontSizeSegmentedControl_->addButton(segment, index);
    }
    const int stored = UserDefaultsRepository::shared().textSize().rawValue();
    // The group has no button for a stored value outside 0 to 2; no segment is then checked.
    if (QAbstractButton* selected = fontSizeSegmentedControl_->button(stored))
        selected->setChecked(true);
    // idClicked reports clicks, not setChecked, so checking the stored segment above does not save
    // or notify.
    connect(fontSizeSegmentedControl_, &QButtonGroup::idClicked, this, [this](int id) { fontSizeChanged(id); });
}

// Null while the group has not been made, and for an index without a segment.
QAbstractButton* ShiftFontSelectViewController::fontSizeSegment(int index) const
{
    return fontSizeSegmentedControl_ ? fontSizeSegmentedControl_->button(index) : nullptr;
}

// An id with no matching size becomes medium. The size is set before the notification goes out, so
// an observer reading the repository finds the new one.
void ShiftFontSelectViewController::fontSizeChanged(int segment)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    settings.setTextSize(CalendarFontSize::fromRawValue(segment).value_or(CalendarFontSize::medium));
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar, this);
    settings.save();
}

int ShiftFontSelectViewController::tableViewNumberOfRowsInSection(TableView&, int)
{
    return int(fontList_.size());
}

TableViewCell* ShiftFontSelectViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath)
{
    // The cast relies on loadView having registered FontNameCell under this identifier.
    auto* cell = static_cast<FontNameCell*>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    const QString name = fontList_.value(indexPath.row);
    cell->setFontName(name, catalog_.fontWithName(name, FontNameCell::kFullPointSize));
    // The mark follows the style manager's current name, not a remembered row. If that font is not
    // in the list, no row is marked.
    cell->setAccessoryType(name == StyleManager::shared().shiftFontName() ? TableViewCell::AccessoryType::Checkmark
                                                                          : TableViewCell::AccessoryType::None);
    return cell;
}

QString ShiftFontSelectViewController::tableViewTitleForHeaderInSection(TableView&, int)
{
    return ViewControllerConveniences::localized("Font");
}

void ShiftFontSelectViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    pickFont(indexPath.row);
}

// A row outside the list is ignored. Otherwise the name is stored before observers are told, and
// the whole table is reloaded so that the old checkmark goes as the new one appears.
void ShiftFontSelectViewController::pickFont(int row)
{
    if (row < 0 || row >= fontList_.size())
        return;
    StyleManager::shared().setShiftFontName(fontList_[row]);
    NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar, this);
    fontListTableView_->reloadData();
}
