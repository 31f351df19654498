/*
 * Holds user-visible wording in English and Japanese, paired under one key in a table built at
 * compile time. text() hands that table and the key to the shared lookup and returns what it
 * finds.
 */
#include "platform/ui/PlatformText.h"

#include "platform/foundation/BuiltInText.h"

namespace {
using Key = PlatformText::Key;
using Entry = BuiltInText<Key>;
// The array takes its length from its entries, so adding one needs no count changed. A %1 has to
// stand in both languages, though its place may differ: "Saved to %1" ends with it, the Japanese
// text begins with it. Long texts are split into adjacent literals, which the compiler joins as
// they stand, so an English piece needs its own space at the break and a Japanese one does not.
// Some texts make promises, such as an answer that stays on this computer, so a change in that
// behaviour means changing both wordings.
constexpr std::array kTable{
    Entry{Key::Back, "Back", "戻る"},
    Entry{Key::Edit, "Edit", "編集"},
    Entry{Key::Done, "Done", "完了"},
    Entry{Key::Delete, "Delete", "削除"},
    Entry{Key::ContactUs, "Contact us", "お問い合わせ"},
    Entry{Key::Send, "Send", "送信"},
    Entry{Key::HelpCenter, "Help Center", "ヘルプセンター"},
    Entry{Key::ArticlesUnavailableOffline, "Articles are not available offline.",
          "記事はオフラインでは表示できません。"},
    Entry{Key::NotificationPermissionTitle, "Allow this app to send you notifications?",
          "このアプリに通知の送信を許可しますか？"},
    Entry{Key::NotificationPermissionMessage, "Notifications may include alerts, sounds and icon badges.",
          "通知には、メッセージ、サウンド、アイコンバッジが含まれることがあります。"},
    Entry{Key::Allow, "Allow", "許可"},
    Entry{Key::DontAllow, "Don't Allow", "許可しない"},
    Entry{Key::TestAd, "Test Ad", "テスト広告"},
    Entry{Key::TestAdBanner, "Banner", "バナー"},
    Entry{Key::TestAdInterstitial, "Interstitial", "インタースティシャル"},
    Entry{Key::TestAdAppOpen, "App open", "アプリ起動時"},
    Entry{Key::TestAdNothingSent, "A placeholder: no ad network is contacted.",
          "広告ネットワークには接続しないプレースホルダーです。"},
    Entry{Key::Close, "Close", "閉じる"},
    Entry{Key::ConsentFormTitle, "This app asks for your consent to use your personal data",
          "このアプリは、お客様の個人データの利用について同意を求めています"},
    Entry{Key::ConsentFormMessage,
          "Your personal data may be used to show you personalised ads and to measure how they perform. "
          "You can decide either way; the app works the same. This form is a local test form: your "
          "answer stays on this computer.",
          "お客様の個人データは、パーソナライズされた広告の表示と広告効果の測定に使われることがあります。"
          "どちらを選んでも、アプリは同じように使えます。このフォームはローカルのテスト用フォームで、"
          "回答はこのコンピューターの外に送られません。"},
    Entry{Key::Consent, "Consent", "同意する"},
    Entry{Key::DoNotConsent, "Do not consent", "同意しない"},
    Entry{Key::Settings, "Settings", "設定"},
    Entry{Key::AllowNotifications, "Allow Notifications", "通知を許可"},
    Entry{Key::CalendarAccess, "Calendar Access", "カレンダーへのアクセス"},
    Entry{Key::Colors, "Colors", "カラー"},
    Entry{Key::Hours, "hours", "時間"},
    Entry{Key::Minutes, "min", "分"},
    Entry{Key::NetworkOffline, "The Internet connection appears to be offline.",
          "インターネット接続がオフラインのようです。"},
    Entry{Key::ConfigurationUnreadable, "The configuration could not be read.", "設定を読み込めませんでした。"},
    Entry{Key::SaveTo, "Save to…", "保存先を選択…"},
    Entry{Key::Copy, "Copy", "コピー"},
    Entry{Key::Cancel, "Cancel", "キャンセル"},
    Entry{Key::SaveFailed, "The file could not be saved: %1", "ファイルを保存できませんでした: %1"},
    Entry{Key::Save, "Save", "保存"},
    Entry{Key::MailNotHandedOn, "No mail program took the mail.", "メールソフトがメールを受け取りませんでした。"},
    Entry{Key::MessageEmpty, "Please write your message first.", "メッセージを入力してください。"},
    Entry{Key::MessageNotSent, "Your message could not be sent: %1", "メッセージを送信できませんでした: %1"},
    Entry{Key::SavedTo, "Saved to %1", "%1 に保存しました"},
    Entry{Key::OK, "OK", "OK"},
    Entry{Key::MessageKept, "Message kept", "メッセージを保存しました"},
    Entry{Key::MessageKeptIn, "Your message has been kept on this computer in %1.",
          "メッセージはこのコンピューターの %1 に保存しました。"},
};
}

QString PlatformText::text(Key key)
{
    // The lookup gets only the table and the key, so a %1 comes back unfilled and the caller has
    // to put the value in, for example with QString::arg.
    return builtInText(kTable, key);
}
