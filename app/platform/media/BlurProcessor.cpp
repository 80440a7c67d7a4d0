#include "app/platform/media/BlurProcessor.h"

#include <array>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#ifndef VUSK_FACE_CASCADE
#define VUSK_FACE_CASCADE ""
#endif

namespace vusk::media {

namespace {

// The head-and-shoulders figure in its 220 × 230 frame: the head's ellipse, then the shoulders
// as two cubic curves closed along the bottom.
constexpr double kFigureWidth = 220, kFigureHeight = 230;
constexpr double kHeadX = 60, kHeadY = 28, kHeadSize = 100;
// The centred figure takes this much of the picture's height, standing on its bottom edge.
constexpr double kCentredHeight = 0.9;

cv::Mat wrap(const QImage& image) {
  return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                 static_cast<std::size_t>(image.bytesPerLine()));
}

void cubic(std::vector<cv::Point>& out, cv::Point2d a, cv::Point2d b, cv::Point2d c,
           cv::Point2d d) {
  constexpr int kSteps = 16;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps, u = 1 - t;
    const cv::Point2d p = u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    out.emplace_back(cvRound(p.x), cvRound(p.y));
  }
}

// The figure filled at 255 in a mask of `size`, feathered; `frame` in the mask's pixels.
cv::Mat figureMask(cv::Size size, QRectF frame, double feather) {
  cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
  const double sx = frame.width() / kFigureWidth, sy = frame.height() / kFigureHeight;
  auto at = [&](double x, double y) {
    return cv::Point2d(frame.left() + x * sx, frame.top() + y * sy);
  };
  const cv::Point2d head = at(kHeadX + kHeadSize / 2, kHeadY + kHeadSize / 2);
  cv::ellipse(mask, cv::Point(cvRound(head.x), cvRound(head.y)),
              cv::Size(cvRound(kHeadSize / 2 * sx), cvRound(kHeadSize / 2 * sy)), 0, 0, 360,
              cv::Scalar(255), cv::FILLED, cv::LINE_AA);
  // The body goes on below the figure's frame, down to the picture's bottom edge.
  const int bottom = std::max(size.height, cvRound(at(0, 230).y));
  std::vector<cv::Point> shoulders{cv::Point(cvRound(at(20, 230).x), bottom)};
  shoulders.emplace_back(cvRound(at(20, 230).x), cvRound(at(20, 230).y));
  cubic(shoulders, at(20, 230), at(20, 168), at(60, 130), at(110, 130));
  cubic(shoulders, at(110, 130), at(160, 130), at(200, 168), at(200, 230));
  shoulders.emplace_back(cvRound(at(200, 230).x), bottom);
  cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{shoulders}, cv::Scalar(255), cv::LINE_AA);
  if (feather >= 1) {
    // Two sigmas either way: the edge fades over about `feather` pixels.
    cv::GaussianBlur(mask, mask, cv::Size(0, 0), feather / 4);
  }
  return mask;
}

}  // namespace

struct BlurProcessor::Impl {
  Detector detector;
  Clock clock;
  cv::CascadeClassifier cascade;
  std::int64_t frames = 0;
  std::optional<QRect> face;  // in the picture's pixels
  QSize faceIn;               // the picture size the face was found in
  std::chrono::steady_clock::time_point seen;
  // The mask of the last frame, kept while the figure stays put.
  cv::Mat mask;
  QRectF maskFrame;
  QSize maskSize;
  // Buffers kept from frame to frame: a fresh 1280 × 720 buffer cost more in page faults than
  // the blur itself. An output still held by whoever took it is not written again.
  cv::Mat quarter, blurred, smallColour;
  std::array<QImage, 3> outputs;
  std::size_t nextOutput = 0;
};

BlurProcessor::BlurProcessor(Detector detector, Clock clock) : impl_(std::make_unique<Impl>()) {
  // A frame is small work: handing its rows to OpenCV's pool cost more in wake-ups than it saved,
  // and the capture thread it runs on is already off the main thread.
  cv::setNumThreads(1);
  impl_->clock = clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); };
  if (detector) {
    impl_->detector = std::move(detector);
  } else {
    impl_->cascade.load(VUSK_FACE_CASCADE);
    auto* cascade = &impl_->cascade;
    impl_->detector = [cascade](const QImage& small) -> std::optional<QRect> {
      if (cascade->empty()) return std::nullopt;
      cv::Mat grey(small.height(), small.width(), CV_8UC1, const_cast<uchar*>(small.constBits()),
                   static_cast<std::size_t>(small.bytesPerLine()));
      std::vector<cv::Rect> faces;
      cascade->detectMultiScale(grey, faces, 1.1, 3, 0, cv::Size(24, 24));
      if (faces.empty()) return std::nullopt;
      const cv::Rect best = *std::ranges::max_element(faces, {}, &cv::Rect::area);
      return QRect(best.x, best.y, best.width, best.height);
    };
  }
}

BlurProcessor::~BlurProcessor() = default;

QRectF BlurProcessor::figureFrame(QRectF face) {
  const double sx = face.width() / kHeadSize, sy = face.height() / kHeadSize;
  return {face.left() - kHeadX * sx, face.top() - kHeadY * sy, kFigureWidth * sx,
          kFigureHeight * sy};
}

QRectF BlurProcessor::centredFrame(QSize picture) {
  const double h = picture.height() * kCentredHeight;
  const double w = h * kFigureWidth / kFigureHeight;
  return {(picture.width() - w) / 2, picture.height() - h, w, h};
}

std::optional<QRect> BlurProcessor::faceBox(QSize picture) const {
  std::lock_guard lock(mu_);
  if (!impl_->face || impl_->faceIn != picture) return std::nullopt;
  if (impl_->clock() - impl_->seen > kHold) return std::nullopt;
  return impl_->face;
}

QImage BlurProcessor::process(const QImage& input) {
  if (input.isNull()) return input;
  const QImage frame =
      input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32
          ? input
          : input.convertToFormat(QImage::Format_RGB32);
  const cv::Mat src = wrap(frame);
  const QSize size = frame.size();
  const int qw = std::max(1, size.width() / 4), qh = std::max(1, size.height() / 4);

  std::lock_guard lock(mu_);
  Impl& d = *impl_;
  const auto now = d.clock();
  if (d.frames++ % kDetectEvery == 0) {
    QImage small(kDetectWidth, kDetectHeight, QImage::Format_Grayscale8);
    cv::Mat& smallColour = d.smallColour;
    cv::resize(src, smallColour, cv::Size(kDetectWidth, kDetectHeight), 0, 0, cv::INTER_AREA);
    cv::Mat grey(kDetectHeight, kDetectWidth, CV_8UC1, small.bits(),
                 static_cast<std::size_t>(small.bytesPerLine()));
    cv::cvtColor(smallColour, grey, cv::COLOR_BGRA2GRAY);
    if (auto found = d.detector(small)) {
      const double fx = static_cast<double>(size.width()) / kDetectWidth;
      const double fy = static_cast<double>(size.height()) / kDetectHeight;
      d.face = QRectF(found->x() * fx, found->y() * fy, found->width() * fx, found->height() * fy)
                   .toRect();
      d.faceIn = size;
      d.seen = now;
    }
  }
  const bool holds = d.face && d.faceIn == size && now - d.seen <= kHold;
  const QRectF figure = holds ? figureFrame(*d.face) : centredFrame(size);

  // The mask is drawn at a quarter of the size and scaled up, the feather with it.
  if (d.mask.empty() || d.maskFrame != figure || d.maskSize != size) {
    const QRectF quarter(figure.left() * qw / size.width(), figure.top() * qh / size.height(),
                         figure.width() * qw / size.width(), figure.height() * qh / size.height());
    cv::Mat small = figureMask(cv::Size(qw, qh), quarter, kFeather * qw / double(size.width()));
    cv::Mat grey;
    cv::resize(small, grey, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
    // One weight per byte of the picture, so the blend below is one flat pass.
    cv::cvtColor(grey, d.mask, cv::COLOR_GRAY2BGRA);
    d.maskFrame = figure;
    d.maskSize = size;
  }

  cv::resize(src, d.quarter, cv::Size(qw, qh), 0, 0, cv::INTER_AREA);
  cv::GaussianBlur(d.quarter, d.quarter, cv::Size(0, 0), 3);
  cv::resize(d.quarter, d.blurred, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
  const cv::Mat& blurred = d.blurred;

  QImage spare;
  QImage* target = nullptr;
  for (std::size_t tries = 0; tries < d.outputs.size() && !target; ++tries) {
    QImage& slot = d.outputs[d.nextOutput];
    d.nextOutput = (d.nextOutput + 1) % d.outputs.size();
    if (slot.size() != size) slot = QImage(size, QImage::Format_RGB32);
    if (slot.isDetached()) target = &slot;
  }
  if (!target) {
    spare = QImage(size, QImage::Format_RGB32);
    target = &spare;
  }
  QImage& out = *target;
  const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * 4;
  for (int y = 0; y < size.height(); ++y) {
    const uchar* s = src.ptr<uchar>(y);
    const uchar* b = blurred.ptr<uchar>(y);
    const uchar* m = d.mask.ptr<uchar>(y);
    uchar* o = out.scanLine(y);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // (s·k + b·(255 − k)) / 255, rounded, without a division: exact at k = 0 and k = 255.
      const std::uint32_t k = m[i];
      o[i] = static_cast<uchar>(((s[i] * k + b[i] * (255 - k)) * 257 + 0x8080) >> 16);
    }
  }
  return out;  // shared with its slot, which writes no more until this copy is let go
}

}  // namespace vusk::media
