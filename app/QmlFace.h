#pragma once
// How the app model's stored values reach QML: texts as QString, optionals as QVariant (undefined
// for none), numbers and flags as themselves, enums as their case number, lists, sets and maps
// element by element, destinations as {kind, id}. The client never crosses.

#include <QDate>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/Routing.h"

namespace vusk::app {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

template <class T>
QVariant toQml(const T& value);

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T>
struct IsSet<std::set<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::map<K, V>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

template <class T>
QVariant toQml(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return qs(value);
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                       std::is_same_v<T, QDate> || std::is_same_v<T, QString>) {
    return QVariant::fromValue(value);
  } else if constexpr (std::is_integral_v<T>) {
    return QVariant::fromValue(static_cast<qint64>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return QVariant::fromValue(static_cast<int>(value));
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? toQml(*value) : QVariant();
  } else if constexpr (detail::IsVector<T>::value || detail::IsSet<T>::value) {
    QVariantList out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const auto& v : value) out.push_back(toQml(v));
    return out;
  } else if constexpr (detail::IsMap<T>::value) {
    QVariantMap out;
    for (const auto& [k, v] : value) out.insert(toQml(k).toString(), toQml(v));
    return out;
  } else if constexpr (std::is_same_v<T, Destination>) {
    return QVariantMap{{QStringLiteral("kind"), static_cast<int>(value.kind)},
                       {QStringLiteral("id"), qs(value.id)}};
  } else if constexpr (std::is_same_v<T, AppRequest>) {
    return qs(value.id());
  } else if constexpr (std::is_same_v<T, QPointer<QObject>>) {
    return QVariant::fromValue(value.data());
  } else if constexpr (detail::IsShared<T>::value) {
    // Only whether there is one: QML never holds core objects.
    return value != nullptr;
  } else {
    // Records have no face of their own yet; views read them through the model's lookups.
    return QVariant();
  }
}

}  // namespace vusk::app
