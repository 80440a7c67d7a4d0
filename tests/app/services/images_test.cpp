#include <QBuffer>
#include <QtTest>

#include "app/services/ImageCache.h"
#include "app/services/ImageProvider.h"
#include "tests/app/qt_tests.h"

using namespace vusk::app;

// Uploaded pictures decode by the format their bytes name; pictures shown in rounded tiles come cut
// and rounded from the provider; the decoded pictures kept stay within their bound.
class ImagesTest : public QObject {
  Q_OBJECT

 private slots:
  void decodedByTheirFormat_data() {
    QTest::addColumn<QByteArray>("format");
    // PNG is Qt's own; JPEG and WebP come from their plugins; BMP is named by no signature and
    // is guessed.
    for (const char* format : {"png", "jpeg", "webp", "bmp"})
      QTest::newRow(format) << QByteArray(format);
  }
  void decodedByTheirFormat() {
    QFETCH(QByteArray, format);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format.constData())) QSKIP("no writer for the format here");
    const QImage decoded = decodedImage(bytes);
    QCOMPARE(decoded.size(), QSize(40, 30));
    QVERIFY(qAbs(qBlue(decoded.pixel(20, 15)) - 255) < 8);
    // Cut short after the signature, or not a picture at all: null, not a crash.
    QVERIFY(decodedImage(bytes.left(12)).isNull());
    QVERIFY(decodedImage(QByteArray("not a picture")).isNull());
  }

  void roundedPictures() {
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int x = 100; x < 200; ++x)
      for (int y = 0; y < 100; ++y) wide.setPixel(x, y, qRgb(0, 0, 255));

    // A cropping fill keeps the middle third: blue, with transparent corners.
    const QImage tile = providedImage(wide, QSize(48, 48), 0.26);
    QCOMPARE(tile.size(), QSize(48, 48));
    QCOMPARE(qAlpha(tile.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(tile.pixel(47, 47)), 0);
    // Blue and opaque, give or take the smoothing of an edge.
    const auto blue = [&](int x, int y) {
      const QRgb p = tile.pixel(x, y);
      return qAlpha(p) > 250 && qBlue(p) > 250 && qRed(p) < 5;
    };
    QVERIFY(blue(24, 24));
    QVERIFY(blue(24, 0));  // an edge's middle stays
    QVERIFY(blue(0, 24));

    // Without a corner the picture is only scaled to cover the size, as before.
    QCOMPARE(providedImage(wide, QSize(48, 48), 0).size(), QSize(144, 48));
    // Without a size it keeps its own; a null picture stays null.
    QCOMPARE(providedImage(wide, QSize(), 0.5).size(), QSize(300, 100));
    QVERIFY(providedImage(QImage(), QSize(48, 48), 0.26).isNull());
  }

  void keptPicturesStayWithinTheirBound() {
    // 100 x 100 ARGB: 40,000 bytes each, so a bound of 100,000 holds two.
    const auto picture = [](QRgb colour) {
      QImage image(100, 100, QImage::Format_ARGB32);
      image.fill(colour);
      return image;
    };
    const qsizetype bound = 100'000;
    const auto held = [](const QHash<QString, QImage>& cache) {
      qsizetype bytes = 0;
      for (const QImage& image : cache) bytes += image.sizeInBytes();
      return bytes;
    };
    QHash<QString, QImage> cache;
    keepImage(cache, QStringLiteral("a"), picture(qRgb(255, 0, 0)), bound);
    keepImage(cache, QStringLiteral("b"), picture(qRgb(0, 255, 0)), bound);
    QCOMPARE(cache.size(), 2);
    // The same id again replaces its picture and drops nothing else.
    keepImage(cache, QStringLiteral("b"), picture(qRgb(0, 0, 255)), bound);
    QCOMPARE(cache.size(), 2);
    QCOMPARE(cache.value(QStringLiteral("b")).pixel(0, 0), qRgb(0, 0, 255));
    // A third drops one of the others, never itself.
    for (int i = 0; i < 50; ++i) {
      const QString id = QString::number(i);
      keepImage(cache, id, picture(qRgb(i, i, i)), bound);
      QVERIFY(cache.contains(id));
      QVERIFY(held(cache) <= bound);
    }
    QCOMPARE(cache.size(), 2);
    // One larger than the whole bound is not kept, and leaves the others.
    keepImage(cache, QStringLiteral("huge"), QImage(400, 400, QImage::Format_ARGB32), bound);
    QVERIFY(!cache.contains(QStringLiteral("huge")));
    QCOMPARE(cache.size(), 2);
  }
};

VUSK_QT_TEST(ImagesTest)
#include "images_test.moc"
