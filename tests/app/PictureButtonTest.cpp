/*
 * Tests a skinned picture button and two helpers that turn images into regions. Each slot builds
 * solid-colour images with Filled and passes them either to RegionFromMask or ShapeFromBackground,
 * or to the button through SetImages. It then checks the region, the geometry, or the image the
 * button currently shows. Mouse, enter and leave events go through QApplication::sendEvent, so the
 * button's state can be read straight after each event.
 */
#include "app/PictureButton.h"
#include "app/SkinImages.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using slidewell::PictureButton;

namespace {

// Returns an opaque RGB32 image of w by h in one colour. CurrentImage results are compared with
// these images pixel by pixel through QImage equality.
QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    // Qt::LeftButton is the button that changed, while `buttons` is the set still held. So a
    // release passes Qt::NoButton and a drag passes Qt::LeftButton. The global point comes from
    // the button's own mapping.
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class PictureButtonTest : public QObject {
    Q_OBJECT
private slots:
    void maskRegionKeepsEveryNonWhitePixel()
    {
        QImage mask = Filled(8, 4, 0xFFFFFFFF);
        mask.setPixel(7, 1, 0xFF000000); // isolated pixel in the right-most column
        // 0xFFFEFFFF differs from opaque white only in red (0xFE). It must still count as part of
        // the mask.
        mask.setPixel(2, 2, 0xFFFEFFFF); // not quite white
        const QRegion region = slidewell::RegionFromMask(mask);
        QVERIFY(region.contains(QPoint(7, 1)));
        QVERIFY(region.contains(QPoint(2, 2)));
        // Its neighbour in the same last column stays white, so the region must not grow sideways
        // to cover the whole column.
        QVERIFY(!region.contains(QPoint(7, 0)));
        QVERIFY(!region.contains(QPoint(0, 0)));
    }

    void maskSizesTheButtonInDrawModeZero()
    {
        QWidget parent;
        PictureButton button(&parent);
        button.move(30, 40);
        const QImage face = Filled(60, 20, 0xFF336699);
        // Mode 0 takes its size from the mask in the sixth argument, 60 by 20. Setting the images
        // must not move the button from the position it already had.
        button.SetImages(face, face, face, QImage(), QImage(), Filled(60, 20, 0xFF000000), 0);
        QCOMPARE(button.size(), QSize(60, 20));
        QCOMPARE(button.pos(), QPoint(30, 40));
    }

    // The pressed look is tied to the cursor being over the 40 by 20 button while the button is
    // held. A release at (100, 60), outside the button, emits no clicked. Only a press and a
    // release inside the button emit it once.
    void pressedLookFollowsTheCursorAndNoClickOffTheButton()
    {
        QWidget parent;
        parent.resize(200, 100);
        PictureButton button(&parent);
        const QImage normal = Filled(40, 20, 0xFF0000FF), pressed = Filled(40, 20, 0xFFFF0000);
        button.SetImages(normal, pressed, QImage(), QImage(), QImage(), Filled(40, 20, 0xFF000000), 0);
        parent.show();
        QSignalSpy clicks(&button, &PictureButton::clicked);

        SendMouse(&button, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        QCOMPARE(button.CurrentImage(), pressed);
        // This point lies outside the button but inside the 200 by 100 parent, so the look returns
        // to normal while the button is still held.
        SendMouse(&button, QEvent::MouseMove, {100, 60}, Qt::LeftButton);
        QCOMPARE(button.CurrentImage(), normal);
        SendMouse(&button, QEvent::MouseMove, {10, 10}, Qt::LeftButton);
        QCOMPARE(button.CurrentImage(), pressed);
        SendMouse(&button, QEvent::MouseMove, {100, 60}, Qt::LeftButton);
        SendMouse(&button, QEvent::MouseButtonRelease, {100, 60}, Qt::NoButton);
        QCOMPARE(clicks.count(), 0);

        SendMouse(&button, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        SendMouse(&button, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
        QCOMPARE(clicks.count(), 1);
    }

    void hoverLookComesAndGoes()
    {
        QWidget parent;
        PictureButton button(&parent);
        const QImage normal = Filled(40, 20, 0xFF0000FF), hover = Filled(40, 20, 0xFF00FF00);
        // No mask is given here; only the hover face in the third argument matters.
        button.SetImages(normal, normal, hover, QImage(), QImage(), QImage(), 0);
        parent.show();
        // QEnterEvent takes the local, window and global positions of the pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(button.mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.CurrentImage(), hover);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(button.CurrentImage(), normal);
    }

    void windowShapeCutsNearBlackPixels()
    {
        // The boundary the test pins is this: (16,16,16) and pure black are cut away, while a
        // single channel at 17 keeps the pixel in the shape.
        QImage background = Filled(5, 3, 0xFF808080);
        background.setPixel(0, 0, qRgb(16, 16, 16));
        background.setPixel(1, 0, qRgb(17, 0, 0));
        background.setPixel(4, 2, qRgb(0, 0, 0));
        background.setPixel(2, 1, qRgb(0, 0, 17));
        const QRegion shape = slidewell::ShapeFromBackground(background);
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(4, 2)));
        QVERIFY(shape.contains(QPoint(1, 0)));
        QVERIFY(shape.contains(QPoint(2, 1)));
        QVERIFY(!shape.contains(QPoint(5, 0))); // outside the picture
    }
};

QTEST_MAIN(PictureButtonTest)
#include "PictureButtonTest.moc"
