/*
 * Registers the two economy components under their class names, with the fields a scene can set
 * and the operations that can be called by name on CurrencyManager.
 */
#include "economy/economy.h"
#include "platform/render/render.h"

namespace sr {

void RegisterEconomyComponents(ComponentRegistry& r) {
  r.Register<CurrencyManager>("CurrencyManager")
      .Field("fallingCounsAmountDivisor", &CurrencyManager::fallingCounsAmountDivisor)
      .Field("currencyText", &CurrencyManager::currencyText)
      .Field("coinPrefab", &CurrencyManager::coinPrefab)
      .Field("moneyBlastSpeed", &CurrencyManager::moneyBlastSpeed)
      .Field("currencyImage", &CurrencyManager::currencyImage)
      .Field("foToForce", &CurrencyManager::foToForce)
      .Field("coinArrivalTimeout", &CurrencyManager::coinArrivalTimeout)
      .Operation("SaveEarnedCoins", &CurrencyManager::SaveEarnedCoins)
      .Operation("SubstractCoins", &CurrencyManager::SubstractCoins);
  // Registered without fields, so rBody is not among the settings here.
  r.Register<CoinPick>("CoinPick");
}

}  // namespace sr
