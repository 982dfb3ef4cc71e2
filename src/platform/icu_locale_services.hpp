/*
 * Declares the ICU-backed locale services, whose const calls share one map from language tag to
 * ICU objects, filled as locales are first used.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/locale_services.hpp"

namespace tessellon {

// ICU collators and formatters, made once per locale and kept. Used on one thread.
class IcuLocaleServices final : public LocaleServices {
 public:
  IcuLocaleServices();
  ~IcuLocaleServices() override;

  int compare(std::string_view locale, std::string_view a, std::string_view b) const override;
  std::string formatTime(std::string_view locale, std::int64_t instantMs) const override;
  std::string formatNumericDate(std::string_view locale, std::int64_t instantMs) const override;
  std::string formatMonthYear(std::string_view locale, int year, int month) const override;
  std::string formatDayWithWeekday(std::string_view locale, int year, int month,
                                   int day) const override;

 private:
  struct PerLocale;
  PerLocale& forLocale(std::string_view locale) const;

  // Mutable because the const calls add a locale on its first use. std::less<> lets a string_view
  // be looked up without making a string.
  mutable std::map<std::string, std::unique_ptr<PerLocale>, std::less<>> locales_;
};

}  // namespace tessellon
