// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/PopupRowHeight.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

namespace {

// The drop-down's own delegate draws each row; only the height is this one's.
class FixedHeightDelegate final : public QAbstractItemDelegate
{
public:
    FixedHeightDelegate(QAbstractItemDelegate* drawer, int height, QObject* parent)
        : QAbstractItemDelegate(parent), m_drawer(drawer), m_height(height)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (m_drawer)
            m_drawer->paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int width = m_drawer ? m_drawer->sizeHint(option, index).width() : 0;
        return {width, m_height};
    }

private:
    QPointer<QAbstractItemDelegate> m_drawer; // the view's own delegate, still its child
    int m_height;
};

} // namespace

void setPopupRowHeight(QComboBox* comboBox, int height)
{
    QAbstractItemView* view = comboBox->view();
    view->setItemDelegate(new FixedHeightDelegate(view->itemDelegate(), height, view));
}
