# The cloud services' object of the loading scene, which lives for the whole run: the service
# manager with its analytics and remote-configuration modules and the two interstitial delays, and
# the interstitial pause timer as its child (so it survives scene loads with it). make_loading.py
# adds it with one call.
from scene_json import comp, obj

ROOT = "/CloudManager"
PAUSE_TIMER = ROOT + "/AdPauseTimer"

def cloud_objects():
    """The objects to add to the loading scene."""
    return [
        obj("CloudManager", [
            comp("ORLA_CloudManager", remoteConfigModule=ROOT, analyticsModule=ROOT),
            comp("ORLA_AnalyticsModule"),
            comp("ORLA_RemoteConfigModule", remoteConfigStrings=ROOT),
            comp("ORLA_RemoteConfigStrings", Ads_DelayTimer=10, First_Inter_Timer=30),
        ], [
            obj("AdPauseTimer", [comp("ORLA_AdPauseTimer")]),
        ]),
    ]
