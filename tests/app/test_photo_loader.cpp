// The photograph loader: a quick photograph is settled before the handler goes on, as a load
// on the window's own thread would be; a slow one leaves the window answering and arrives
// later, unless another recipe was chosen meanwhile; a late failure reaches the error report.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <thread>

#include "app/photo_loader.h"
#include "platform/error.h"
#include "platform/text.h"
#include "tests/app/window_fixture.h"

namespace kelpo {
namespace {

using namespace std::chrono_literals;
using testing_windows::MessageCapture;

QImage solid(QColor colour) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

PhotoLoader::Load after(std::chrono::milliseconds delay, QColor colour) {
  return [delay, colour] {
    std::this_thread::sleep_for(delay);
    return solid(colour);
  };
}

void waitUntilSettled(const PhotoLoader& loader) {
  for (QDeadlineTimer wait(5000); loader.pending() && !wait.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class PhotoLoaderTest : public testing::Test {
 protected:
  void SetUp() override { testing_windows::application(); }
};

TEST_F(PhotoLoaderTest, QuickPhotographIsShownBeforeTheRequestReturns) {
  PhotoLoader loader;
  QImage shown;
  EXPECT_TRUE(loader.request(after(0ms, Qt::red), [&](const QImage& i) { shown = i; }));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_FALSE(loader.pending());
  // A quick failure is raised from the request itself; nothing is shown.
  shown = QImage();
  EXPECT_THROW(
      loader.request(
          []() -> QImage { throw PictureError(fromQString(QStringLiteral("找不到图片文件"))); },
          [&](const QImage& i) { shown = i; }),
      PictureError);
  EXPECT_TRUE(shown.isNull());
}

TEST_F(PhotoLoaderTest, SlowPhotographLeavesTheWindowAnsweringAndArrivesLater) {
  PhotoLoader loader;
  loader.setPatience(30ms);
  QImage shown;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(loader.request(after(400ms, Qt::green), [&](const QImage& i) { shown = i; }));
  EXPECT_LT(clock.elapsed(), 300);
  EXPECT_TRUE(loader.pending());
  EXPECT_TRUE(shown.isNull());
  waitUntilSettled(loader);
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(PhotoLoaderTest, ALaterChoiceWinsOverASlowerEarlierOne) {
  PhotoLoader loader;
  loader.setPatience(30ms);
  QStringList shown;
  EXPECT_FALSE(loader.request(after(300ms, Qt::red), [&](const QImage&) { shown << "first"; }));
  EXPECT_TRUE(loader.request(after(0ms, Qt::blue), [&](const QImage&) { shown << "second"; }));
  // Let the first one finish and its queued delivery run: it must be dropped.
  for (QDeadlineTimer wait(800); !wait.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(shown, QStringList{"second"});
}

TEST_F(PhotoLoaderTest, LateFailureGoesToTheErrorReport) {
  PhotoLoader loader;
  loader.setPatience(10ms);
  MessageCapture messages;
  bool shown = false;
  EXPECT_FALSE(loader.request(
      []() -> QImage {
        std::this_thread::sleep_for(200ms);
        throw PictureError(fromQString(QStringLiteral("图片文件“坏.jpg”已损坏")));
      },
      [&](const QImage&) { shown = true; }));
  waitUntilSettled(loader);
  EXPECT_FALSE(shown);
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_TRUE(messages.records[0].text.contains(QStringLiteral("坏.jpg")));
}

}  // namespace
}  // namespace kelpo
