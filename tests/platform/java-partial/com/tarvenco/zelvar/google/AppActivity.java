package com.tarvenco.zelvar.google;

/** An older activity: only the interstitial request, and no FullActivity at all. */
public class AppActivity {
    public static void showInterstitial() {
        Recorder.record("showInterstitial()");
    }
}
