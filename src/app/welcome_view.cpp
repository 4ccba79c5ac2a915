// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/welcome_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ui/panel_style.h"
#include "ui/symbol_label.h"

namespace vantaro {
namespace {

// The picture of the tray: a neutral panel strip with the caption and our icon on a tinted
// plate among a few plain slots.
class TrayPicture : public QWidget {
public:
    // The icon and the slots are bare widgets with no paint code of their own. This widget is
    // installed as their event filter and draws them in eventFilter(), so a new child of this kind
    // needs both the filter and an entry in icon_ or slots_.
    explicit TrayPicture(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(14);
        auto* caption = new QLabel(QStringLiteral("System tray"), this);
        caption->setFont(PanelStyle::caption());
        caption->setForegroundRole(PanelStyle::secondaryRole);
        row->addWidget(caption, 0, Qt::AlignVCenter);
        // The stretch takes the spare width, which keeps the caption at the left and pushes the
        // icons to the right end, where the row continues.
        row->addStretch(1);

        auto* icon = new QWidget(this);
        // 20 for the symbol and 9 of plate on each side make 38; the 9 must match the inset used
        // when the symbol is painted.
        icon->setFixedSize(20 + 2 * 9, 20 + 2 * 9);
        icon->setAccessibleName(QStringLiteral("Vantaro tray icon"));
        icon->installEventFilter(this);
        icon_ = icon;
        row->addWidget(icon, 0, Qt::AlignVCenter);

        // Other programs' icons, drawn as plain slots: which ones they are does not matter.
        for (int i = 0; i < 2; ++i) {
            auto* slot = new QWidget(this);
            slot->setFixedSize(16, 16);
            slot->installEventFilter(this);
            slots_.push_back(slot);
            row->addWidget(slot, 0, Qt::AlignVCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        // A quaternary fill at half opacity.
        painter.fillPath(path, PanelStyle::primary(*this, 0.05));
    }

    // Only paint events of the registered children are handled here. Returning true stops the
    // event, so the child's own painting does not run; the rest goes to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == icon_ && event->type() == QEvent::Paint) {
            // Opened on the child, not on this widget, so coordinates start at the child's corner.
            // Qt allows this only while that child's paint event is being delivered.
            QPainter painter(icon_);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor accent = PanelStyle::accent(*this);
            QColor fill = accent;
            fill.setAlphaF(0.15f);
            // The pen is 1 wide and centred on the path, so the half-pixel inset keeps the outline
            // inside the widget instead of cutting off its outer half. It also leaves the plate 37
            // wide, so the symbol below gets 37 - 18 = 19.
            const QRectF plate = QRectF(icon_->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath path;
            path.addRoundedRect(plate, 7, 7);
            painter.fillPath(path, fill);
            painter.setPen(QPen(accent, 1));
            painter.drawPath(path);
            SymbolPainter::paint(painter, Symbol::motionArrow, plate.adjusted(9, 9, -9, -9),
                                 PanelStyle::primary(*this));
            return true;
        }
        if (event->type() == QEvent::Paint &&
            std::find(slots_.begin(), slots_.end(), watched) != slots_.end()) {
            // The search has just matched this pointer against slots_, which holds only QWidget
            // pointers, so the cast needs no check.
            auto* slot = static_cast<QWidget*>(watched);
            QPainter painter(slot);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(slot->rect()).adjusted(1, 1, -1, -1), 4, 4);
            painter.fillPath(path, PanelStyle::primary(*this, 0.18));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* icon_ = nullptr;
    // Not owned here: the slots are children of this widget and are deleted with it. The list
    // serves only to recognise them in eventFilter().
    std::vector<QWidget*> slots_;
};

}  // namespace

// Both functions must have a target, because calling an empty std::function throws. The view
// itself does not close or hide anything on a click; that is left to the functions.
WelcomeView::WelcomeView(std::function<void()> openControls, std::function<void()> keepRunning,
                         QWidget* parent)
    : QWidget(parent) {
    // A fixed width makes the wrapped labels below grow in height instead of widening the window.
    // The name is a value here, not a call of QWidget::width().
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(18);

    // Has no parent until addLayout() hands it to the column, which then owns it; the button row
    // below works the same way.
    auto* brand = new QHBoxLayout;
    brand->setSpacing(8);
    brand->addWidget(new SymbolLabel(Symbol::motionArrow, 20, SymbolLabel::Tone::primary, this));
    auto* name = new QLabel(QStringLiteral("Vantaro"), this);
    QFont nameFont = PanelStyle::headline();
    nameFont.setPixelSize(17);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    brand->addWidget(name);
    brand->addStretch(1);
    column->addLayout(brand);

    auto* headline = new QLabel(QStringLiteral("Your trail lives in the system tray."), this);
    QFont headlineFont = PanelStyle::headline();
    headlineFont.setPixelSize(26);
    headlineFont.setWeight(QFont::DemiBold);
    headline->setFont(headlineFont);
    headline->setWordWrap(true);
    column->addWidget(headline);

    auto* explanation = new QLabel(
        QStringLiteral("Look for this cursor icon in your panel's system tray. Click it to "
                       "change the trail and the letter gestures."),
        this);
    explanation->setForegroundRole(PanelStyle::secondaryRole);
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    column->addWidget(new TrayPicture(this));

    auto* closing = new QLabel(
        QStringLiteral("Closing this window keeps Vantaro running in the system tray."), this);
    closing->setFont(PanelStyle::caption());
    closing->setForegroundRole(PanelStyle::secondaryRole);
    closing->setWordWrap(true);
    column->addWidget(closing);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    keepRunning_ = new QPushButton(QStringLiteral("Keep running"), this);
    // In a dialog, an auto-default button becomes the default when it takes the focus; switching
    // that off leaves the role to openControls_.
    keepRunning_->setAutoDefault(false);
    openControls_ = new QPushButton(QStringLiteral("Open Vantaro"), this);
    openControls_->setDefault(true);
    buttons->addWidget(keepRunning_);
    buttons->addWidget(openControls_);
    column->addLayout(buttons);

    // Return (and Enter) press the default button, as in any dialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // QPushButton answers Return as the default button only inside a QDialog, and this view is
        // a plain QWidget, so the shortcuts supply the key. Their default context is the whole
        // window, so Return opens the controls even while keepRunning_ has the focus.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Going through click() emits clicked, so the keyboard and the mouse end in the same
        // function connected below.
        connect(shortcut, &QShortcut::activated, openControls_, &QPushButton::click);
    }
    // The function is moved into the lambda, which lives as long as the connection, so it can run
    // on every click; the parameter is left without a usable value.
    connect(keepRunning_, &QPushButton::clicked, this,
            [keepRunning = std::move(keepRunning)] { keepRunning(); });
    connect(openControls_, &QPushButton::clicked, this,
            [openControls = std::move(openControls)] { openControls(); });
}

}  // namespace vantaro
