// The player's profile: the one place that knows each preference key, its type and the value it
// yields before it was ever written. Every operation writes through to the store at once.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace hl {

class PlayerPrefHandler final : public Component {
    HL_COMPONENT(PlayerPrefHandler)

    // Finished ownership keys, equal to the keys built for those indices.
    static constexpr std::string_view p_weapon0 = "PrimaryWeapon0";
    static constexpr std::string_view p_weapon1 = "PrimaryWeapon1";
    static constexpr std::string_view p_weapon2 = "PrimaryWeapon2";
    static constexpr std::string_view p_weapon3 = "PrimaryWeapon3";
    static constexpr std::string_view p_weapon4 = "PrimaryWeapon4";
    static constexpr std::string_view s_weapon0 = "SecondaryWeapon0";
    static constexpr std::string_view s_weapon1 = "SecondaryWeapon1";
    static constexpr std::string_view vest1 = "Vest1";
    static constexpr std::string_view vest2 = "Vest2";
    static constexpr std::string_view vest3 = "Vest3";
    static constexpr std::string_view vest4 = "Vest4";
    static constexpr std::string_view mask1 = "Mask1";
    static constexpr std::string_view mask2 = "Mask2";
    static constexpr std::string_view mask3 = "Mask3";
    static constexpr std::string_view mask4 = "Mask4";

    // Keys tested for presence and written by their owners directly.
    static constexpr std::string_view kFirstSessionKey = "FirstSession";
    static constexpr std::string_view kIntroSceneKey = "IntroScene";
    static constexpr std::string_view kDayKey = "Day";

    static void SetSelectedChapter(int _value);
    [[nodiscard]] static int GetSelectedChapter();
    static void SetTotalUnlockedChapters(int _value);
    [[nodiscard]] static int GetTotalUnlockedChapters();
    static void SetMultiplayerChapter(int _value);
    [[nodiscard]] static int GetMultiplayerChapter();
    static void SetPrimaryWeapon(int _value);
    [[nodiscard]] static int GetPrimaryWeapon();
    static void SetSecondaryWeapon(int _value);
    [[nodiscard]] static int GetSecondaryWeapon();
    static void SetArmour(int _value);
    [[nodiscard]] static int GetArmour();
    static void SetMask(int _value);
    [[nodiscard]] static int GetMask();
    static void SetCash(int _value);
    [[nodiscard]] static int GetCash();
    static void SetDiamonds(int _value);
    [[nodiscard]] static int GetDiamonds();
    static void SetXP(int _value);
    [[nodiscard]] static int GetXP();
    static void SetTargetXP(int _value);
    [[nodiscard]] static int GetTargetXP();
    static void SetPlayerLevel(int _value);
    [[nodiscard]] static int GetPlayerLevel();
    static void SetPlayerRank(std::string_view _rank);
    [[nodiscard]] static std::string GetPlayerRank();

    // The player's volumes, 0 to 1 (floats; 1 before they were ever set).
    static void SetMusicVolume(double _value);
    [[nodiscard]] static double GetMusicVolume();
    static void SetEffectsVolume(double _value);
    [[nodiscard]] static double GetEffectsVolume();
    static void SetVoiceVolume(double _value);
    [[nodiscard]] static double GetVoiceVolume();

    static void SetPrimaryWeaponStatus(int _index, int _value);
    [[nodiscard]] static int GetPrimaryWeaponStatus(int _index);
    static void SetSecondaryWeaponStatus(int _index, int _value);
    [[nodiscard]] static int GetSecondaryWeaponStatus(int _index);
    static void SetVestStatus(int _index, int _value);
    [[nodiscard]] static int GetVestStatus(int _index);
    static void SetMaskStatus(int _index, int _value);
    [[nodiscard]] static int GetMaskStatus(int _index);

    void SetRespawnStatus(int _value);
    [[nodiscard]] int GetRespawnStatus() const;

    // Prefix followed by the index in decimal digits, no separator, no leading zeros.
    [[nodiscard]] static std::string OwnershipKey(std::string_view prefix, int index);
};

}  // namespace hl
