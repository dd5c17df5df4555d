/*
 * Pairs each screen's id with the template that its own class describes, and returns the pairs as
 * a new list. Nothing is cached: each call asks all the classes for their templates again.
 */
#include "screens/ScreenTemplates.h"

#include "screens/CanvasAlphabetShop.h"
#include "screens/CanvasBallShop.h"
#include "screens/CanvasEndGame.h"
#include "screens/CanvasFlashScreen.h"
#include "screens/CanvasGameplay.h"
#include "screens/CanvasHome.h"
#include "screens/CanvasInet.h"
#include "screens/CanvasLose.h"
#include "screens/CanvasPopup.h"
#include "screens/CanvasSetting.h"
#include "screens/CanvasUpgradePopup.h"

// The braces evaluate from top to bottom, so Home's template is made first and BallShop's last,
// and the list keeps that order.
std::vector<UICanvasRef> CoreScreenTemplates() {
    return {
        {UICanvasID::Home, CanvasHome::Template()},
        {UICanvasID::GamePlay, CanvasGameplay::Template()},
        {UICanvasID::Setting, CanvasSetting::Template()},
        {UICanvasID::EndGame, CanvasEndGame::Template()},
        {UICanvasID::Lose, CanvasLose::Template()},
        {UICanvasID::FlashScreen, CanvasFlashScreen::Template()},
        {UICanvasID::Inet, CanvasInet::Template()},
        {UICanvasID::UpgradePopup, CanvasUpgradePopup::Template()},
        {UICanvasID::Popup, CanvasPopup::Template()},
        {UICanvasID::AlphabetShop, CanvasAlphabetShop::Template()},
        {UICanvasID::BallShop, CanvasBallShop::Template()},
    };
}
