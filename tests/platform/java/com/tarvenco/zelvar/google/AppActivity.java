package com.tarvenco.zelvar.google;

/** Stand-in for the app's activity: the ad, rate and invite requests, recorded. */
public class AppActivity {
    public static void showInterstitial() {
        Recorder.record("showInterstitial()");
    }

    public static void checkRate() {
        Recorder.record("checkRate()");
    }

    public static void invite() {
        Recorder.record("invite()");
    }
}
