// Profile keys, their defaults and the ownership key families.
#include "profile/PlayerPrefHandler.h"

#include "platform/prefs/PlayerPrefs.h"

namespace hl {
namespace {

// Reads and writes the profile as single values in PlayerPrefs, each getter pairing its key with
// the default for a key never written. No value is cached in the class, so each call goes to the
// store. Fixed keys cover selections, balances, progress and volumes, while per-item status uses
// keys built by OwnershipKey from a prefix and an index. The strings are the saved format: after
// renaming one, values stored under the old name are no longer found and the getter falls back to
// its default.
constexpr std::string_view kSelectedChapter = "SelectedChapter";
constexpr std::string_view kTotalUnlockedChapters = "TotalUnlockedChapters";
constexpr std::string_view kMultiplayerSelectedChapter = "MultiplayerSelectedChapter";
constexpr std::string_view kSelectedPrimaryWeapon = "SelectedPrimaryWeapon";
constexpr std::string_view kSelectedSecondaryWeapon = "SelectedSecondaryWeapon";
constexpr std::string_view kSelectedArmour = "SelectedArmour";
constexpr std::string_view kSelectedMask = "SelectedMask";
constexpr std::string_view kCashEarned = "CashEarned";
constexpr std::string_view kDiamondsEarned = "DiamondsEarned";
constexpr std::string_view kCurrentXP = "CurrentXP";
constexpr std::string_view kTargetXP = "TargetXP";
constexpr std::string_view kPlayerLevel = "PlayerLevel";
constexpr std::string_view kPlayerRank = "PlayerRank";
constexpr std::string_view kRespawnPlayer = "RespawnPlayer";
constexpr std::string_view kMusicVolume = "MusicVolume";
constexpr std::string_view kEffectsVolume = "EffectsVolume";
constexpr std::string_view kVoiceVolume = "VoiceVolume";

// Joined with an index these must equal the finished keys in the header: "Vest" and 3 give
// "Vest3", the value of vest3. Change both together.
constexpr std::string_view kPrimaryWeaponPrefix = "PrimaryWeapon";
constexpr std::string_view kSecondaryWeaponPrefix = "SecondaryWeapon";
constexpr std::string_view kVestPrefix = "Vest";
constexpr std::string_view kMaskPrefix = "Mask";

}  // namespace

// The index is not range-checked: 0 gives "Mask0", 12 gives "Mask12" and -1 gives "Mask-1", each a
// key of its own. The prefix is copied into a string first because a string_view does not own its
// characters.
std::string PlayerPrefHandler::OwnershipKey(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

// Stored as given, without clamping, so keeping to the 0 to 1 range is up to the caller. The other
// two volumes work the same way.
void PlayerPrefHandler::SetMusicVolume(double v) {
    PlayerPrefs::SetFloat(kMusicVolume, v);
}
double PlayerPrefHandler::GetMusicVolume() {
    return PlayerPrefs::GetFloat(kMusicVolume, 1);
}
void PlayerPrefHandler::SetEffectsVolume(double v) {
    PlayerPrefs::SetFloat(kEffectsVolume, v);
}
double PlayerPrefHandler::GetEffectsVolume() {
    return PlayerPrefs::GetFloat(kEffectsVolume, 1);
}
void PlayerPrefHandler::SetVoiceVolume(double v) {
    PlayerPrefs::SetFloat(kVoiceVolume, v);
}
double PlayerPrefHandler::GetVoiceVolume() {
    return PlayerPrefs::GetFloat(kVoiceVolume, 1);
}

void PlayerPrefHandler::SetSelectedChapter(int v) {
    PlayerPrefs::SetInt(kSelectedChapter, v);
}
int PlayerPrefHandler::GetSelectedChapter() {
    return PlayerPrefs::GetInt(kSelectedChapter, 0);
}
void PlayerPrefHandler::SetTotalUnlockedChapters(int v) {
    PlayerPrefs::SetInt(kTotalUnlockedChapters, v);
}
// Yields 1 before the first write, whereas GetSelectedChapter yields 0.
int PlayerPrefHandler::GetTotalUnlockedChapters() {
    return PlayerPrefs::GetInt(kTotalUnlockedChapters, 1);
}
// Has its own key, so setting it leaves SelectedChapter unchanged.
void PlayerPrefHandler::SetMultiplayerChapter(int v) {
    PlayerPrefs::SetInt(kMultiplayerSelectedChapter, v);
}
int PlayerPrefHandler::GetMultiplayerChapter() {
    return PlayerPrefs::GetInt(kMultiplayerSelectedChapter, 0);
}
// Stores the choice without consulting GetPrimaryWeaponStatus; a caller that requires ownership
// has to check it first.
void PlayerPrefHandler::SetPrimaryWeapon(int v) {
    PlayerPrefs::SetInt(kSelectedPrimaryWeapon, v);
}
int PlayerPrefHandler::GetPrimaryWeapon() {
    return PlayerPrefs::GetInt(kSelectedPrimaryWeapon, 0);
}
void PlayerPrefHandler::SetSecondaryWeapon(int v) {
    PlayerPrefs::SetInt(kSelectedSecondaryWeapon, v);
}
int PlayerPrefHandler::GetSecondaryWeapon() {
    return PlayerPrefs::GetInt(kSelectedSecondaryWeapon, 0);
}
void PlayerPrefHandler::SetArmour(int v) {
    PlayerPrefs::SetInt(kSelectedArmour, v);
}
int PlayerPrefHandler::GetArmour() {
    return PlayerPrefs::GetInt(kSelectedArmour, 0);
}
void PlayerPrefHandler::SetMask(int v) {
    PlayerPrefs::SetInt(kSelectedMask, v);
}
int PlayerPrefHandler::GetMask() {
    return PlayerPrefs::GetInt(kSelectedMask, 0);
}
// Replaces the whole balance. To pay 200 onto 500, read GetCash, add, and pass 700;
// AddToStoredAmount does the addition without wrapping.
void PlayerPrefHandler::SetCash(int v) {
    PlayerPrefs::SetInt(kCashEarned, v);
}
// The 500 applies only while the key is absent; after SetCash(0) this returns 0.
int PlayerPrefHandler::GetCash() {
    return PlayerPrefs::GetInt(kCashEarned, 500);
}
void PlayerPrefHandler::SetDiamonds(int v) {
    PlayerPrefs::SetInt(kDiamondsEarned, v);
}
int PlayerPrefHandler::GetDiamonds() {
    return PlayerPrefs::GetInt(kDiamondsEarned, 10);
}
// Writes this one number. Target, level and rank sit under separate keys, so a level-up must write
// each of them.
void PlayerPrefHandler::SetXP(int v) {
    PlayerPrefs::SetInt(kCurrentXP, v);
}
int PlayerPrefHandler::GetXP() {
    return PlayerPrefs::GetInt(kCurrentXP, 0);
}
void PlayerPrefHandler::SetTargetXP(int v) {
    PlayerPrefs::SetInt(kTargetXP, v);
}
int PlayerPrefHandler::GetTargetXP() {
    return PlayerPrefs::GetInt(kTargetXP, 3000);
}
void PlayerPrefHandler::SetPlayerLevel(int v) {
    PlayerPrefs::SetInt(kPlayerLevel, v);
}
int PlayerPrefHandler::GetPlayerLevel() {
    return PlayerPrefs::GetInt(kPlayerLevel, 1);
}
void PlayerPrefHandler::SetPlayerRank(std::string_view rank) {
    PlayerPrefs::SetString(kPlayerRank, rank);
}
// The rank is stored text, not derived from the level: after SetPlayerLevel(2) it still reads
// "LV.1" until SetPlayerRank is called.
std::string PlayerPrefHandler::GetPlayerRank() {
    return PlayerPrefs::GetString(kPlayerRank, "LV.1");
}

void PlayerPrefHandler::SetPrimaryWeaponStatus(int index, int v) {
    PlayerPrefs::SetInt(OwnershipKey(kPrimaryWeaponPrefix, index), v);
}
// An index never written reads 0, the same as one written as 0.
int PlayerPrefHandler::GetPrimaryWeaponStatus(int index) {
    return PlayerPrefs::GetInt(OwnershipKey(kPrimaryWeaponPrefix, index), 0);
}
void PlayerPrefHandler::SetSecondaryWeaponStatus(int index, int v) {
    PlayerPrefs::SetInt(OwnershipKey(kSecondaryWeaponPrefix, index), v);
}
int PlayerPrefHandler::GetSecondaryWeaponStatus(int index) {
    return PlayerPrefs::GetInt(OwnershipKey(kSecondaryWeaponPrefix, index), 0);
}
void PlayerPrefHandler::SetVestStatus(int index, int v) {
    PlayerPrefs::SetInt(OwnershipKey(kVestPrefix, index), v);
}
// The header's finished vest and mask keys run from 1 to 4, while its weapon keys start at 0.
int PlayerPrefHandler::GetVestStatus(int index) {
    return PlayerPrefs::GetInt(OwnershipKey(kVestPrefix, index), 0);
}
void PlayerPrefHandler::SetMaskStatus(int index, int v) {
    PlayerPrefs::SetInt(OwnershipKey(kMaskPrefix, index), v);
}
int PlayerPrefHandler::GetMaskStatus(int index) {
    return PlayerPrefs::GetInt(OwnershipKey(kMaskPrefix, index), 0);
}

// Needs an instance to call, yet the value goes to one shared key, so every instance reads the
// same status.
void PlayerPrefHandler::SetRespawnStatus(int v) {
    PlayerPrefs::SetInt(kRespawnPlayer, v);
}
int PlayerPrefHandler::GetRespawnStatus() const {
    return PlayerPrefs::GetInt(kRespawnPlayer, 0);
}

// The entry must match the method's name, so rename both together.
HL_REFLECT(PlayerPrefHandler, Component) {
    HL_METHODS(SetRespawnStatus);
}

}  // namespace hl
