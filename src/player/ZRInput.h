#pragma once
// The process-wide player input. It merges the on-screen buttons and the platform's named axes into
// five answers (horizontal input, jump, shoot, item, switch weapon) and can be switched off as a
// whole: the game flow turns it on when a level or arena has loaded and off when it ends.
#include <map>
#include <memory>
#include <string>

class ZRInput {
 public:
  virtual ~ZRInput() = default;

  static inline bool enabled = true;
  std::map<std::string, bool> buttonStates;  // on-screen buttons by object name

  // The single input object; the first call creates it (see the source).
  static ZRInput* getInstance();
  static void setButtonState(const std::string& name, bool pressed);
  // False while input is off or when no button of that name has reported.
  static bool getButtonState(const std::string& name);
  bool isInvalid() const { return !enabled; }

  virtual float getForwardAcceleration() = 0;
  virtual bool jump() = 0;
  virtual bool shoot() = 0;
  virtual bool item() = 0;
  virtual bool switchWeapon() = 0;

  // Forgets the instance (a new engine in tests); the next getInstance creates a fresh one.
  static void resetInstance();

 private:
  static inline std::unique_ptr<ZRInput> instance;
};

// On-screen buttons plus the named axes: the variant getInstance creates.
class ZRInputMobile : public ZRInput {
 public:
  float getForwardAcceleration() override;
  bool jump() override;
  bool shoot() override;
  bool item() override;
  bool switchWeapon() override;
};

// Keyboard and mouse only.
class ZRInputPC : public ZRInput {
 public:
  float getForwardAcceleration() override;
  bool jump() override;
  bool shoot() override;
  bool item() override;
  bool switchWeapon() override;
};
