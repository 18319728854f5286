#pragma once
#include <memory>
#include <string>

#include "ui/menu/Menu.h"

class MenuList;
class MenuOption;

// The menu shown in place of the game menu once the rogue has died for good: start again, or
// keep an epitaph of the dead run as a text file.
class DeathMenu : public Menu {
  public:
    static inline const std::string EPITAPH_FILE = "epitaph.txt";

    std::shared_ptr<MenuList> trunk;
    std::shared_ptr<MenuOption> newGameOption;
    std::shared_ptr<MenuOption> saveEpitaphOption;
    std::shared_ptr<MenuOption> quitToTitleOption;

    DeathMenu(double width, double height);

    void executeSelection() override;
    void changeSelection() override;
    // Offers the epitaph to the file layer, which never overwrites an earlier file.
    void saveEpitaph();
    // The epitaph of the current run; when is the first line's date and time.
    std::string epitaph(const std::string& when) const;
    // The local date and time in the platform's form, upper-cased.
    static std::string localTimeText();

  private:
    std::string raceLine() const;
    std::string placeLine() const;
    std::string husbandLine() const;
    std::string experienceLine() const;
    static std::string runesLine();
    std::string inventoryText() const;
    std::string logText() const;
};
