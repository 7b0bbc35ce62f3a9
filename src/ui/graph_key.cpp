#include "ui/graph_key.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "ui/window_style.h"

namespace {

// A sample of the mark, the size the text is tall.
QPixmap sample(GraphKey::Mark mark, QColor colour, int size, qreal pixelRatio)
{
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(0, 0, size, size).adjusted(size * 0.25, size * 0.25, -size * 0.25, -size * 0.25);
    switch (mark) {
    case GraphKey::Mark::Disc:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
        break;
    case GraphKey::Mark::Line:
        painter.setPen(QPen(colour, 2));
        painter.drawLine(QPointF(0, size / 2.0), QPointF(size, size / 2.0));
        break;
    case GraphKey::Mark::Ring:
        painter.setPen(QPen(colour, 1.5));
        painter.drawEllipse(box);
        break;
    case GraphKey::Mark::Square:
        painter.setPen(QPen(colour, 1.5));
        painter.drawRect(box);
        break;
    case GraphKey::Mark::Diamond:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({QPointF(size / 2.0, box.top()), QPointF(box.right(), size / 2.0),
                                       QPointF(size / 2.0, box.bottom()), QPointF(box.left(), size / 2.0)}));
        break;
    }
    return pixmap;
}

}

GraphKey::GraphKey(QWidget* parent)
    : QWidget(parent), entries(new QVBoxLayout(this))
{
    setObjectName("graph_key");
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(4);
    entries->addStretch();
}

QWidget* GraphKey::addEntry(const char* objectName, Mark mark, QColor colour, const QString& text)
{
    auto* entry = new QWidget(this);
    entry->setObjectName(objectName);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new QLabel(entry);
    window_style::styleLabel(*label);
    label->setText(text);
    auto* picture = new QLabel(entry);
    const int size = label->fontMetrics().height();
    picture->setPixmap(sample(mark, colour, size, devicePixelRatioF()));
    picture->setFixedSize(size, size);
    row->addWidget(picture);
    row->addWidget(label);
    row->addStretch();
    entries->insertWidget(entries->count() - 1, entry);
    // A widget made after its parent was shown stays hidden until told.
    entry->show();
    resize(sizeHint());
    return entry;
}

void GraphKey::removeEntry(QWidget* entry)
{
    delete entry;
    resize(sizeHint());
}
