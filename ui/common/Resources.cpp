// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/Resources.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtCore/qglobal.h>
#ifndef TARGOMAT_PICTURES_FROM_PNG
#include <QSvgRenderer>
#endif

#include <optional>
#include <utility>
#include <vector>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void registerTargomatResources() {
    Q_INIT_RESOURCE(targomat);
}

namespace targomat {

void initResources() {
    // The initializer of a static local runs once, so later calls cost only a check. The comma
    // expression gives the void call a value to store.
    static const bool registered = (registerTargomatResources(), true);
    static_cast<void>(registered);
}

// What a Picture, its copies and its icons share: the loaded source and the icon pixmaps already
// made. The branch chosen at build time supplies naturalSize(), valid() and draw(); fitted(),
// render() and iconPixmap() rest on these three and are the same for both branches.
struct Picture::Drawing {
    explicit Drawing(QString name) : file(std::move(name)) {}

#ifdef TARGOMAT_PICTURES_FROM_PNG
    // Built without Qt SVG (Windows), each picture comes as a PNG drawn at PngScale times the
    // SVG's own size when the program was built (ui/CMakeLists.txt), scaled down smoothly to the
    // size asked for.
    static constexpr int PngScale = TARGOMAT_PICTURES_FROM_PNG;
    const QImage& source() {
        if (!loaded) {
            // Set before the load, so a file that cannot be read is not tried again at each call;
            // its null image makes valid() false.
            loaded = true;
            QString png = file;
            // Replaces the last four characters, so the name has to end in a dot and three
            // letters: "a.svg" becomes "a.png".
            png.replace(png.size() - 4, 4, QStringLiteral(".png"));
            image.load(png);
        }
        return image;
    }
    QSize naturalSize() {
        // Brings the enlarged PNG back to the SVG's own measure: at a scale of 4, an image of
        // 96x96 counts as 24x24.
        return source().size() / PngScale;
    }
    bool valid() {
        return !source().isNull();
    }
    void draw(QPainter& painter, QSize pixels) {
        painter.drawImage(QPoint(),
                          source().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    bool loaded = false;
    QImage image;
#else
    QSvgRenderer& renderer() {
        if (!parsed)
            parsed.emplace(file);
        return *parsed;
    }
    QSize naturalSize() {
        return renderer().defaultSize();
    }
    bool valid() {
        return renderer().isValid();
    }
    void draw(QPainter& painter, QSize /*pixels*/) {
        // Given no bounds, the renderer fills the whole target, which render() has already made
        // the wanted size.
        renderer().render(&painter);
    }
    std::optional<QSvgRenderer> parsed;
#endif

    // The largest size within `box` with the picture's proportions, as Qt's own SVG icons have.
    QSize fitted(QSize box) {
        QSize natural = naturalSize();
        // A picture that could not be read has no proportions to keep, so the box is returned
        // unchanged.
        if (natural.isEmpty())
            return box;
        // A 100x50 picture in a 32x32 box becomes 32x16.
        natural.scale(box, Qt::KeepAspectRatio);
        return natural;
    }

    QImage render(QSize pixels) {
        if (pixels.isEmpty() || !valid())
            return QImage();
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels; without the fill they would show wherever the
        // picture is transparent.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        draw(painter, pixels);
        return drawn;
    }

    // An icon's drawing at `pixels` device pixels. Each one made is kept, since a button asks for
    // its picture at every paint.
    QPixmap iconPixmap(QSize pixels, QIcon::Mode mode) {
        for (const Made& made : drawings)
            if (made.pixels == pixels && made.mode == mode)
                return made.pixmap;
        QPixmap pixmap;
        if (mode == QIcon::Normal) {
            pixmap = QPixmap::fromImage(render(pixels));
        } else {
            QStyleOption option;
            option.palette = QApplication::palette();
            // The style derives the other modes from the normal pixmap. The inner call asks for
            // Normal, so it goes one level deep, and it stores that pixmap in the list as well.
            pixmap = QApplication::style()->generatedIconPixmap(
                mode, iconPixmap(pixels, QIcon::Normal), &option);
        }
        drawings.push_back({pixels, mode, pixmap});
        return pixmap;
    }

    struct Made {
        QSize pixels;
        QIcon::Mode mode;
        QPixmap pixmap;
    };

    QString file;
    std::vector<Made> drawings;
};

namespace {

// Passes QIcon's requests on to the shared drawing, so a clone finds the pixmaps already made. The
// icon's on or off state makes no difference to the picture.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(std::shared_ptr<Picture::Drawing> drawing)
        : drawing_(std::move(drawing)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return drawing_->fitted(size);
    }

    // QIcon asks for `size` in device pixels and sets the pixel ratio on the result itself.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return drawing_->iconPixmap(drawing_->fitted(size), mode);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The rectangle is in device-independent pixels but pixmap() takes device pixels: 16x16 at
        // a ratio of 2 asks for 32x32, and setting the ratio on the result shows it at 16x16
        // again.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        // Centred, since the fitted picture may be smaller than the rectangle one way: 16x8 in
        // 16x16 starts 4 pixels down.
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            picture);
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("targomat-picture"); }
    QIconEngine* clone() const override { return new PictureIconEngine(drawing_); }

private:
    std::shared_ptr<Picture::Drawing> drawing_;
};

} // namespace

Picture::Picture(const QString& file) : drawing_(std::make_shared<Drawing>(file)) {}

QSize Picture::sizeForWidth(int width) const {
    const QSize natural = drawing_->naturalSize();
    // A square stands in for an unknown size, which also keeps a zero width out of the division.
    if (natural.isEmpty())
        return QSize(width, width);
    // Multiplied before dividing, as these are integers: 200x100 at width 50 gives 50 * 100 / 200
    // = 25.
    return QSize(width, width * natural.height() / natural.width());
}

QPixmap Picture::pixmap(QSize size, qreal ratio) const {
    // Fitted in device pixels: a 2:1 picture asked for at 100x100 and ratio 1.5 is drawn at
    // 150x75.
    QImage image = drawing_->render(drawing_->fitted(size * ratio));
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

QIcon Picture::icon() const {
    // The QIcon takes ownership of the engine, which in turn keeps the drawing alive after the
    // Picture is gone.
    return QIcon(new PictureIconEngine(drawing_));
}

} // namespace targomat
